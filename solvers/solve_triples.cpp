// The lowest-index minimal container of every segment: a container is rejected as soon as a
// third segment lies between it and the segment. Cubic.
#include <cstdint>
#include <cstdio>

#include "solver_io.h"

struct Segment {
    int32_t l, r;
};

const int32_t capacity = 131072;

Segment segments[capacity];

bool inside(const Segment& inner, const Segment& outer) { return outer.l <= inner.l && inner.r <= outer.r; }

int main() {
    bind_files("segments.in", "r", "segments.out", "w");
    int32_t n = read_count(capacity);
    if (n <= 0) return 0;
    for (int32_t i = 0; i < n; i++) read_segment(&segments[i].l, &segments[i].r);
    for (int32_t i = 0; i < n; i++) {
        int32_t chosen = -1;
        for (int32_t j = 0; j < n && chosen == -1; j++) {
            if (j == i || !inside(segments[i], segments[j])) continue;
            bool between = false;
            for (int32_t k = 0; k < n && !between; k++)
                between = k != i && k != j && inside(segments[i], segments[k]) &&
                          inside(segments[k], segments[j]);
            if (!between) chosen = j;
        }
        printf("%d\n", chosen + 1);
    }
    return 0;
}
