// The library's own seeded random generator. Generated tests must come out byte-identical on
// every machine and build, so nothing here may depend on the platform's generator.
#pragma once

// Everything of the standard library that declares or calls srand/rand is pulled in before
// the trap macros at the end of this file, so including standard headers later stays harmless.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdlib.h>
#include <utility>

#include "outcome.h"

// A 48-bit linear congruential generator with 31-bit draws.
class random_t {
public:
    static constexpr uint64_t multiplier = 0x5DEECE66DULL;
    static constexpr uint64_t addend = 0xBULL;
    static constexpr uint64_t mask = 0xFFFFFFFFFFFFULL;
    static constexpr uint64_t initialSeed = 0x363296344BF00A53ULL;
    // Added after every command-line argument, so that "ab" differs from "a" "b".
    static constexpr uint64_t argumentIncrement = multiplier / addend;

    // Only the low 48 bits take part in any result.
    uint64_t seed;

    random_t() : seed(initialSeed) {}

    // Restarts from the initial seed and mixes in the raw bytes of argv[1..argc-1]
    // (the program name is left out). Accepts any arguments, empty ones included.
    void setSeed(int argc, char* argv[]) {
        seed = initialSeed;
        for (int i = 1; i < argc; ++i) {
            for (const char* p = argv[i]; *p != '\0'; ++p) {
                // A byte from 0x80 up is widened with its sign: 0xE9 becomes 0xFFFFFFE9.
                const uint32_t c = static_cast<uint32_t>(
                    static_cast<int32_t>(static_cast<signed char>(*p)));
                seed = seed * (c * multiplier) + addend;
            }
            seed += argumentIncrement;
        }
        seed &= mask;
    }

    // One state step; returns bits 17 to 47 of the new state, 0 to 2^31 - 1.
    int64_t nextRaw() {
        seed = (seed * multiplier + addend) & mask;
        return static_cast<int64_t>(seed >> 17);
    }

    // A uniform integer from 0 to n - 1; n must be positive, else the program ends as a failure.
    int next(int n) {
        if (n <= 0)
            failWith("random_t::next(int n): n must be positive");
        if ((n & -n) == n)
            return static_cast<int>((static_cast<int64_t>(n) * nextRaw()) >> 31);
        // Reject draws from the incomplete last block of n values below 2^31. The sum is a
        // 32-bit wrap-around, so it is done unsigned and "negative" means the sign bit is set.
        const uint32_t limit = static_cast<uint32_t>(n);
        for (;;) {
            const uint32_t r = static_cast<uint32_t>(nextRaw());
            const uint32_t v = r % limit;
            if (((r - v + (limit - 1)) & 0x80000000u) == 0)
                return static_cast<int>(v);
        }
    }
};

// The one random state of the program, seeded by registerGen.
inline random_t rnd;

// Puts [first, last) into a random order drawn from rnd: a range of k elements costs exactly
// the draws of next(2), next(3), ..., next(k); zero or one element cost nothing.
template <typename RandomAccessIterator>
void shuffle(RandomAccessIterator first, RandomAccessIterator last) {
    const auto size = last - first;
    for (decltype(last - first) i = 1; i < size; ++i) {
        const int j = rnd.next(static_cast<int>(i) + 1);
        std::iter_swap(first + i, first + j);
    }
}

// Stand-ins for the standard srand/rand: a generator seeded from the platform would not be
// reproducible, so both end the program as a failure.
[[noreturn]] inline void srandTrap(unsigned int /*seed*/) {
    quitf(_fail, "Don't use srand(), you should use 'registerGen(argc, argv);' to initialize "
                 "generator seed");
}

[[noreturn]] inline int randTrap() {
    quitf(_fail, "Don't use rand(), use rnd.next()");
}

// Function-like, so that "using std::rand;" in a standard header included later still compiles.
#define srand(seed) srandTrap(seed)
#define rand() randTrap()
