// The floor of lenient integer reading: the whole file at once, blanks skipped, an optional
// minus and digits converted by hand; prints the sum of the numbers after the count.
#include <cstdint>
#include <cstdio>

#include "bench/floors/read_file.h"

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    const Bytes text = readWholeFile(argv[1]);
    size_t pos = 0;
    const int64_t count = nextInteger(text, pos);
    int64_t sum = 0;
    for (int64_t i = 0; i < count; ++i) sum += nextInteger(text, pos);
    std::printf("%lld\n", static_cast<long long>(sum));
    return 0;
}
