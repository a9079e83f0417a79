// What solve_pairs and solve_triples share: the segments in one array of pairs, and the
// inclusive containment test they search with.
#pragma once

#include <cstdint>
#include <cstdio>

#include "solvers/solver_io.h"

struct Segment {
    int32_t l, r;
};

const int32_t capacity = 131072;

Segment segments[capacity];

bool inside(const Segment& inner, const Segment& outer) {
    return outer.l <= inner.l && inner.r <= outer.r;
}

// Binds the data files and reads the test; returns n (nothing is read after a count below 1).
int32_t read_segments() {
    bind_files("segments.in", "r", "segments.out", "w");
    int32_t n = read_count(capacity);
    for (int32_t i = 0; i < n; i++) read_segment(&segments[i].l, &segments[i].r);
    return n;
}
