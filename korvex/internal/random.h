// The library's own seeded random generator. Generated tests must come out byte-identical on
// every machine and build, so nothing here may depend on the platform's generator.
#pragma once

// Everything of the standard library that declares or calls srand/rand is pulled in before
// the trap macros at the end of this file, so including standard headers later stays harmless.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <set>
#include <stdlib.h>
#include <type_traits>
#include <utility>
#include <vector>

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
                const uint32_t c =
                    static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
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
        if (n <= 0) failWith("random_t::next(int n): n must be positive");
        if ((n & -n) == n) return static_cast<int>((static_cast<int64_t>(n) * nextRaw()) >> 31);
        // Reject draws from the incomplete last block of n values below 2^31. The sum is a
        // 32-bit wrap-around, so it is done unsigned and "negative" means the sign bit is set.
        const uint32_t limit = static_cast<uint32_t>(n);
        for (;;) {
            const uint32_t r = static_cast<uint32_t>(nextRaw());
            const uint32_t v = r % limit;
            if (((r - v + (limit - 1)) & 0x80000000u) == 0) return static_cast<int>(v);
        }
    }

    // The same for an integer of another type, drawn exactly as next(int(n)). A bound beyond
    // the int range ends the program as a failure (next(0, n - 1) draws from wider ranges).
    template <typename T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0>
    int next(T n) {
        if (n > T(0) && uint64_t(n) > uint64_t(INT32_MAX))
            failWith("random_t::next(n): n must fit in an int; use next(0, n - 1) for more");
        if (n <= T(0)) failWith("random_t::next(int n): n must be positive");
        return next(static_cast<int>(n));
    }

    // A uniform real in [0, hi); hi must be positive and finite, else the program ends as a
    // failure. The draws: those of next(0.0, hi).
    double next(double hi) {
        if (!(hi > 0) || !std::isfinite(hi))
            failWith("random_t::next(double hi): hi must be positive and finite");
        return next(0.0, hi);
    }
    // A uniform real in [lo, hi); lo < hi, both finite, else the program ends as a failure.
    // The draws: two nextRaw(), whose 31 and top 22 bits make the 53 bits of a fraction u in
    // [0, 1), the first draw the high part; the result is lo + u * (hi - lo), never hi itself.
    double next(double lo, double hi) {
        if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
            failWith("random_t::next(double lo, double hi): lo must be less than hi, both finite");
        const uint64_t high = static_cast<uint64_t>(nextRaw());
        const uint64_t low = static_cast<uint64_t>(nextRaw()) >> 9;
        const double u = std::ldexp(static_cast<double>((high << 22) | low), -53);
        // A span beyond the double range is taken in halves.
        const double value =
            std::isfinite(hi - lo) ? lo + u * (hi - lo) : lo + 2 * (u * (hi / 2 - lo / 2));
        // Rounding may reach hi; the largest real below it stands in.
        if (value >= hi) return std::nextafter(hi, lo);
        return value < lo ? lo : value;
    }
    // Bounds of which one is real and the other an integer: a real draw.
    template <typename Lo, typename Hi,
              typename std::enable_if<
                  std::is_arithmetic<Lo>::value && std::is_arithmetic<Hi>::value &&
                      (std::is_floating_point<Lo>::value || std::is_floating_point<Hi>::value),
                  int>::type = 0>
    double next(Lo lo, Hi hi) {
        return next(static_cast<double>(lo), static_cast<double>(hi));
    }

    // A uniform integer from `from` to `to`, both included; the span may be the whole type.
    // from > to ends the program as a failure. The draws: a span below 2^31 takes exactly
    // those of next(span), so next(0, n - 1) draws as next(n) does; a wider span takes three
    // nextRaw() per try, joined into 64 bits (31, 31 and the top 2 bits of the third, most
    // significant first), and a try is drawn again while it lies in the incomplete last block
    // of span values below 2^64.
    int next(int from, int to) {
        return static_cast<int>(next(static_cast<long long>(from), static_cast<long long>(to)));
    }
    long long next(long long from, long long to) {
        if (from > to) failWith("random_t::next(from, to): from must not be greater than to");
        const uint64_t span = static_cast<uint64_t>(to) - static_cast<uint64_t>(from) + 1;
        return static_cast<long long>(static_cast<uint64_t>(from) + nextBelow(span));
    }
    // Bounds of other integer types, or of two different ones, drawn as long long.
    template <typename From, typename To,
              typename = typename std::enable_if<std::is_integral<From>::value &&
                                                 std::is_integral<To>::value>::type>
    long long next(From from, To to) {
        return next(toLongLong(from), toLongLong(to));
    }

    // A copy of one element of a container (or array), each equally likely: the draws of
    // next(0, size - 1). An empty container ends the program as a failure.
    template <typename Container>
    auto pick(const Container& items) -> typename std::decay<decltype(*std::begin(items))>::type {
        const auto size = std::distance(std::begin(items), std::end(items));
        if (size <= 0) failWith("random_t::pick(container): the container is empty");
        auto chosen = std::begin(items);
        std::advance(chosen, next(0LL, static_cast<long long>(size) - 1));
        return *chosen;
    }

    // Puts [first, last) into a random order: a range of k elements costs exactly the draws
    // of next(2), next(3), ..., next(k); zero or one element cost nothing.
    template <typename RandomAccessIterator>
    void shuffle(RandomAccessIterator first, RandomAccessIterator last) {
        const auto size = last - first;
        for (decltype(last - first) i = 1; i < size; ++i) {
            const int j = next(static_cast<int>(i) + 1);
            std::iter_swap(first + i, first + j);
        }
    }

    // 0, 1, ..., n - 1 in random order: the draws of shuffle on that range. A negative n ends
    // the program as a failure.
    std::vector<int> permutation(int n) {
        if (n < 0) failWith("random_t::permutation(n): n must not be negative");
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        shuffle(order.begin(), order.end());
        return order;
    }
    // A real count would be cut to an integer without a word: refused at compile time.
    template <typename T, typename std::enable_if<std::is_floating_point<T>::value, int>::type = 0>
    std::vector<int> permutation(T n) = delete;

    // count different values from [from, to], in increasing order, every such set equally
    // likely. The draws: next(0, j) for j = span - count, ..., span - 1 (span being the number
    // of values in the range), one each. A negative count, from > to, or a range of fewer
    // than count values ends the program as a failure.
    std::vector<int> distinctValues(int count, int from, int to) {
        const std::vector<long long> wide =
            distinctValues(count, static_cast<long long>(from), static_cast<long long>(to));
        return std::vector<int>(wide.begin(), wide.end());
    }
    std::vector<long long> distinctValues(int count, long long from, long long to) {
        if (count < 0)
            failWith("random_t::distinctValues(count, from, to): count must not be negative");
        if (from > to)
            failWith("random_t::distinctValues(count, from, to): from must not be greater than to");
        const uint64_t span = static_cast<uint64_t>(to) - static_cast<uint64_t>(from) + 1;
        const uint64_t wanted = static_cast<uint64_t>(count);
        if (span != 0 && wanted > span)
            failWith(
                "random_t::distinctValues(count, from, to): the range holds fewer than "
                "count values");
        // Each step keeps the chosen set a uniform draw from [0, j]: take t, or j itself when
        // t is already chosen.
        std::set<uint64_t> chosen;
        for (uint64_t k = 0; k < wanted; ++k) {
            const uint64_t j = span - wanted + k;
            if (!chosen.insert(nextBelow(j + 1)).second) chosen.insert(j);
        }
        std::vector<long long> values;
        values.reserve(chosen.size());
        for (uint64_t offset : chosen)
            values.push_back(static_cast<long long>(static_cast<uint64_t>(from) + offset));
        return values;
    }
    template <typename From, typename To,
              typename = typename std::enable_if<std::is_integral<From>::value &&
                                                 std::is_integral<To>::value>::type>
    std::vector<long long> distinctValues(int count, From from, To to) {
        return distinctValues(count, toLongLong(from), toLongLong(to));
    }

    // A real count or bound would be cut to an integer without a word: refused at compile time.
    template <typename Count, typename From, typename To,
              typename std::enable_if<std::is_floating_point<Count>::value ||
                                          std::is_floating_point<From>::value ||
                                          std::is_floating_point<To>::value,
                                      int>::type = 0>
    std::vector<long long> distinctValues(Count count, From from, To to) = delete;

private:
    // A uniform value from 0 to span - 1; a span of 0 stands for 2^64.
    uint64_t nextBelow(uint64_t span) {
        if (span != 0 && span <= uint64_t(INT32_MAX)) return uint64_t(next(static_cast<int>(span)));
        // 2^64 mod span: the values of the incomplete last block.
        const uint64_t incomplete = span == 0 ? 0 : (0 - span) % span;
        for (;;) {
            uint64_t r = uint64_t(nextRaw()) << 33;
            r |= uint64_t(nextRaw()) << 2;
            r |= uint64_t(nextRaw()) >> 29;
            if (span == 0) return r;
            if (r <= UINT64_MAX - incomplete) return r % span;
        }
    }

    template <typename T>
    static long long toLongLong(T value) {
        if (std::is_unsigned<T>::value && uint64_t(value) > uint64_t(INT64_MAX))
            failWith("random_t: a bound beyond the long long range");
        return static_cast<long long>(value);
    }
};

// The one random state of the program, seeded by registerGen.
inline random_t rnd;

// Puts [first, last) into a random order drawn from rnd: a range of k elements costs exactly
// the draws of next(2), next(3), ..., next(k); zero or one element cost nothing.
template <typename RandomAccessIterator>
void shuffle(RandomAccessIterator first, RandomAccessIterator last) {
    rnd.shuffle(first, last);
}

// Stand-ins for the standard srand/rand: a generator seeded from the platform would not be
// reproducible, so both end the program as a failure.
[[noreturn]] inline void srandTrap(unsigned int /*seed*/) {
    quitf(_fail,
          "Don't use srand(), you should use 'registerGen(argc, argv);' to initialize "
          "generator seed");
}

[[noreturn]] inline int randTrap() { quitf(_fail, "Don't use rand(), use rnd.next()"); }

// Function-like, so that "using std::rand;" in a standard header included later still compiles.
#define srand(seed) srandTrap(seed)
#define rand() randTrap()
