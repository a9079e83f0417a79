// One end of a segment in a sweep, and the order in which the sweeps visit the ends.
#pragma once

#include <cstdint>

struct Event {
    uint8_t kind;   // 1: the segment opens (left end), 0: it closes (right end)
    int32_t index;  // 0-based segment index
    int32_t coord;  // l for an opening, r for a closing
};

// Smaller coordinate first; at one coordinate openings before closings; of two openings the
// longer segment (larger right end) first, so containers open before what they contain; of two
// closings the one with the larger left end first, so a container that shares the right end is
// still open when the inner segment closes.
static inline bool event_before(const Event& a, const Event& b, const int32_t* left,
                                const int32_t* right) {
    if (a.coord != b.coord) return a.coord < b.coord;
    if (a.kind != b.kind) return a.kind > b.kind;
    if (a.kind == 1) return right[a.index] > right[b.index];
    return left[a.index] > left[b.index];
}
