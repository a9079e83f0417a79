// Leftmost minimal container from two sorted orders: the first container met by right end
// ascending. Quadratic.
#include "solvers/two_orders.h"

void walk() {
    // The pass number is the mark, so marks of earlier passes never need clearing.
    std::vector<int32_t> mark(n, -1);
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = links[i].left_prev; j != n; j = links[j].left_prev) mark[j] = i;
        for (int32_t k = links[i].right_next; k != n; k = links[k].right_next) {
            if (mark[k] == i) {
                answer[i] = k;
                break;
            }
        }
    }
}

int main() { return run_two_orders(walk); }
