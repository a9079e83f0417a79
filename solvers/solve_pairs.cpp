// A minimal container of every segment by one scan over the others in index order: the first
// container starts a chain, and each later container inside the current choice replaces it.
#include "solvers/segment_array.h"

int main() {
    int32_t n = read_segments();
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
