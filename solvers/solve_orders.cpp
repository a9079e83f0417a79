// Reference answers (the rightmost minimal container) from two sorted orders. Quadratic.
#include "solvers/two_orders.h"

void walk() {
    // The pass number is the mark, so marks of earlier passes never need clearing.
    std::vector<int32_t> mark(n, -1);
    std::vector<int32_t> path;
    path.reserve(n);
    for (int32_t i = 0; i < n; i++) {
        path.clear();
        for (int32_t j = links[i].left_prev; j != n; j = links[j].left_prev) {
            mark[j] = i;
            path.push_back(j);
        }
        // A match dismisses everything left of it, so the last match has the largest left end.
        for (int32_t k = links[i].right_next; k != n; k = links[k].right_next) {
            if (mark[k] != i) continue;
            answer[i] = k;
            while (path.back() != k) {
                mark[path.back()] = -1;
                path.pop_back();
            }
        }
    }
}

int main() { return run_two_orders(walk); }
