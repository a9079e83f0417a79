// The set of segments a validator has read. Only "was (l, r) read before" matters, so it is an
// open-addressing hash table over one fixed array: no node per segment, nothing to free, and a
// 100000-segment test costs a few milliseconds instead of a tree walk per line.
#pragma once

#include <cstdint>

class SegmentSet {
public:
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

    // Mixes all 64 bits of the key so that structured tests (all l equal, consecutive ends)
    // spread over the table.
    static uint32_t slotOf(uint64_t key) {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        key *= 0xC4CEB9FE1A85EC53ull;
        key ^= key >> 33;
        return uint32_t(key) & (kSlots - 1);
    }

    uint64_t slots_[kSlots] = {};
};
