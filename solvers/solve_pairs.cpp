// A minimal container of every segment by one scan over the others in index order: the first
// container starts a chain, and each later container inside the current choice replaces it.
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
        int32_t best = -1;
        for (int32_t k = 0; k < n; k++) {
            if (k == i || !inside(segments[i], segments[k])) continue;
            if (best == -1 || inside(segments[k], segments[best])) best = k;
        }
        printf("%d\n", best + 1);
    }
    return 0;
}
