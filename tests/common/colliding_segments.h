// A valid test that a fixed, unkeyed hash table of segments handles in quadratic time: distinct
// segments whose keys (l above r, 64 bits) all land in one slot of a 2^18-slot table under the
// 64-bit finalizer that the validator's segment set once used. The finalizer is a bijection, so
// running it backwards from outputs with equal low bits gives as many such keys as are wanted;
// about one in ten of them is a valid segment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/common/segments.h"

namespace segtest {

// The inverse of an odd number modulo 2^64, by Newton's iteration (each step doubles the
// correct low bits, starting from 3 for x = a).
constexpr uint64_t inverseOdd(uint64_t a) {
    uint64_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2 - a * x;
    return x;
}

// The finalizer run backwards: x ^= x >> 33 is its own inverse, since 2 * 33 >= 64.
inline uint64_t unmix(uint64_t key) {
    key ^= key >> 33;
    key *= inverseOdd(0xC4CEB9FE1A85EC53ull);
    key ^= key >> 33;
    key *= inverseOdd(0xFF51AFD7ED558CCDull);
    key ^= key >> 33;
    return key;
}

// count distinct valid segments (-10^9 <= l < r <= 10^9) whose mixed keys end in 18 zero bits.
inline Segments collidingSegments(size_t count) {
    Segments segments;
    for (uint64_t high = 1; segments.size() < count; ++high) {
        const uint64_t key = unmix(high << 18);
        const int32_t l = static_cast<int32_t>(static_cast<uint32_t>(key >> 32));
        const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(key));
        if (l >= -1000000000 && l < r && r <= 1000000000) segments.push_back({l, r});
    }
    return segments;
}

}  // namespace segtest
