// A shortest container of every segment, the lowest index among equally short ones, by
// testing every pair.
#include <cstdint>
#include <cstdio>

#include "solvers/solver_io.h"

const int32_t capacity = 100010;

int32_t n;
int32_t left_end[capacity], right_end[capacity];

// 64 bits so that ends outside the test limits cannot overflow.
int64_t length(int32_t k) { return int64_t{right_end[k]} - left_end[k]; }

int main() {
    bind_files("segments.in", "r", "segments.out", "w");
    n = read_count(capacity);
    if (n <= 0) return 0;
    for (int32_t i = 0; i < n; i++) read_segment(&left_end[i], &right_end[i]);
    for (int32_t i = 0; i < n; i++) {
        int32_t best = -1;
        for (int32_t k = 0; k < n; k++) {
            if (k == i || left_end[k] > left_end[i] || right_end[i] > right_end[k]) continue;
            if (best == -1 || length(best) > length(k)) best = k;
        }
        printf("%d ", best + 1);
    }
    return 0;
}
