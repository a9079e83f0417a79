// The set of segments a validator has read. Only "was (l, r) read before" matters, so it is an
// open-addressing hash table over one fixed array: no node per segment, nothing to free, and a
// 100000-segment test costs a few milliseconds instead of a tree walk per line.
//
// A fixed hash lets a test be written whose segments all share a slot, and then every line
// probes past all the lines before it: quadratic, seconds for a legal test. So the hash is
// simple tabulation, a table of random words per byte of the key, filled anew by every run from
// the system's random source: a test cannot be aimed at tables it cannot know, and linear
// probing with simple tabulation takes expected constant time per insertion for any set of
// keys. Which slot a segment takes never changes the answer, only where it is stored.
#pragma once

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

class SegmentSet {
public:
    SegmentSet() {
        uint64_t state = seed();
        for (auto& table : tables_)
            for (uint32_t& word : table) word = uint32_t(next(state) >> 32);
    }

    // Adds (l, r), where l < r; returns false when the pair was already there.
    bool insert(int32_t l, int32_t r) {
        const uint64_t key = (uint64_t(uint32_t(l)) << 32) | uint32_t(r);
        for (uint32_t slot = slotOf(key);; slot = (slot + 1) & (kSlots - 1)) {
            if (slots_[slot] == key) return false;
            if (slots_[slot] == kEmpty) {
                slots_[slot] = key;
                return true;
            }
        }
    }

private:
    // More than twice the 100000 segments a test may hold, so probe runs stay short.
    static constexpr uint32_t kSlots = uint32_t(1) << 18;
    // Packs l = r = 0, which no segment can be since l < r.
    static constexpr uint64_t kEmpty = 0;

    uint32_t slotOf(uint64_t key) const {
        uint32_t hash = 0;
        for (int byte = 0; byte < 8; ++byte) hash ^= tables_[byte][(key >> (8 * byte)) & 0xFF];
        return hash & (kSlots - 1);
    }

    // The kernel's random bytes; where a sandbox or an old kernel gives none, /dev/urandom,
    // and failing that the clock, the process id and where the stack lies. Only the speed on a
    // hostile test would suffer from a guessable seed, never the verdict.
    static uint64_t seed() {
        uint64_t value = 0;
        if (getrandom(&value, sizeof value, GRND_NONBLOCK) == ssize_t(sizeof value)) return value;
        if (FILE* source = std::fopen("/dev/urandom", "rb")) {
            const bool read = std::fread(&value, sizeof value, 1, source) == 1;
            std::fclose(source);
            if (read) return value;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t state = uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
        state ^= uint64_t(getpid()) << 40 ^ uint64_t(uintptr_t(&now));
        return next(state);
    }

    // splitmix64: spreads one seed over the tables.
    static uint64_t next(uint64_t& state) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    uint32_t tables_[8][256];
    uint64_t slots_[kSlots] = {};
};
