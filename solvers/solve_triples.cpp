// The lowest-index minimal container of every segment: a container is rejected as soon as a
// third segment lies between it and the segment. Cubic.
#include "solvers/segment_array.h"

int main() {
    int32_t n = read_segments();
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
