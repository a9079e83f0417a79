// What solve_orders and solve_orders_alt share: the data files, the segments, the two sorted
// orders and the link table between neighbours. Each program adds only its walk: j contains i
// exactly when j comes before i by left end and after i by right end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "solvers/solver_io.h"

struct Links {
    int32_t left_prev;   // segment just before this one in left_order, n for none
    int32_t right_next;  // segment just after this one in right_order, n for none
};

const int32_t capacity = 100001;
const std::string problem_name = "segments";
const std::string input_name = problem_name + ".in";
const std::string output_name = problem_name + ".out";

int32_t n;
int32_t left_end[capacity], right_end[capacity];
Links links[capacity];
int32_t answer[capacity];  // 0-based container, -1 for none

// Left end ascending; equal left ends: longer first.
bool left_before(int32_t a, int32_t b) {
    return left_end[a] < left_end[b] || (left_end[a] == left_end[b] && right_end[a] > right_end[b]);
}

// Right end ascending; equal right ends: shorter first.
bool right_before(int32_t a, int32_t b) {
    return right_end[a] < right_end[b] ||
           (right_end[a] == right_end[b] && left_end[a] > left_end[b]);
}

void link_orders() {
    std::vector<int32_t> order(n);
    for (int32_t i = 0; i < n; i++) order[i] = i;
    std::sort(order.begin(), order.end(), left_before);
    links[order[0]].left_prev = n;
    for (int32_t k = 1; k < n; k++) links[order[k]].left_prev = order[k - 1];
    std::sort(order.begin(), order.end(), right_before);
    links[order[n - 1]].right_next = n;
    for (int32_t k = 0; k + 1 < n; k++) links[order[k]].right_next = order[k + 1];
}

// The whole run around a program's walk, which fills answer.
int run_two_orders(void (*walk)()) {
    bind_files(input_name.c_str(), "rt", output_name.c_str(), "wt");
    n = read_count(capacity);
    if (n < 1) return 0;  // nothing to link: an empty answer file
    for (int32_t i = 0; i < n; i++) read_segment(&left_end[i], &right_end[i]);
    link_orders();
    std::fill(answer, answer + capacity, -1);
    walk();
    for (int32_t i = 0; i < n; i++) printf("%d\n", answer[i] + 1);
    return 0;
}
