// Writes a count and that many integers of every length and sign, ten to a line, to standard
// output: the input of the integer reading benchmark.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    const long count = std::atol(argv[1]);
    std::mt19937 gen(17);
    std::printf("%ld\n", count);
    for (long i = 0; i < count; ++i) {
        const int digits = 1 + static_cast<int>(gen() % 9);
        int32_t value = static_cast<int32_t>(gen() % 1000000000u);
        for (int d = 9; d > digits; --d) value /= 10;
        if (gen() % 2) value = -value;
        std::printf(i % 10 == 9 ? "%d\n" : "%d ", value);
    }
    return 0;
}
