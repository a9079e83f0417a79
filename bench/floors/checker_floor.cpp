// The floor of the checker on a right answer: its three files read as integers and nothing
// judged. Same command line as the checker: test, output, answer.
#include <cstdint>
#include <cstdio>

#include "bench/floors/read_file.h"

int main(int argc, char* argv[]) {
    if (argc < 4) return 2;
    int64_t sum = 0;
    for (int f = 1; f <= 3; ++f) {
        const Bytes text = readWholeFile(argv[f]);
        size_t pos = 0;
        while (pos < text.size) sum += nextInteger(text, pos);
    }
    std::printf("%lld\n", static_cast<long long>(sum));
    return 0;
}
