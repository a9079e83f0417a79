// Lenient reading of a count and that many integers from the named file with readInt; prints
// their sum so that nothing is left unread.
#include <cstdint>
#include <cstdio>

#include "korvex.h"

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    InStream numbers;
    numbers.open(argv[1], testInput);
    const int count = numbers.readInt();
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += numbers.readInt();
    std::printf("%lld\n", static_cast<long long>(sum));
    return 0;
}
