// Sweep over the sorted segment ends with the open segments in a circular doubly linked list,
// newest first; a closing segment's answer is the node behind it. Compiled six times, once per
// build: BUILD_B ... BUILD_F each change one point, BUILD_A two (it counts list steps, then
// prints the count); every change is marked where it happens.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "solvers/events.h"
#include "solvers/solver_io.h"

// clang-format off
#if defined(BUILD_A) + defined(BUILD_B) + defined(BUILD_C) + defined(BUILD_D) + defined(BUILD_E) + \
        defined(BUILD_F) != 1
// clang-format on
#error "define exactly one of BUILD_A ... BUILD_F"
#endif

struct ListNode {
    int32_t segment_index;  // owner of the node; never read for the sentinel
    int32_t next_node;      // next older open segment, or head after the oldest
    int32_t prev_node;      // next newer open segment, or head before the newest
};

const int32_t capacity = 131072;  // of the arrays and the node pool, whose node 0 is the sentinel

int32_t left_end[capacity], right_end[capacity];
int32_t answer[capacity];
std::vector<Event> events;
ListNode nodes[capacity];
int32_t head = 0;  // the sentinel is node 0, taken at start-up
int32_t node_count = 1;
int32_t node_of[capacity];  // 0 (the sentinel) until the segment opens
#ifdef BUILD_A
uint32_t step_count = 0;  // wraps modulo 2^32 on purpose
#endif

bool by_event_order(const Event& a, const Event& b) {
#ifdef BUILD_D
    // build d: of two closings at one coordinate, the smaller left end first
    if (a.coord == b.coord && a.kind == 0 && b.kind == 0)
        return left_end[a.index] < left_end[b.index];
#endif
    return event_before(a, b, left_end, right_end);
}

void open_segment(int32_t i) {
    int32_t e = node_count++;
    nodes[e] = ListNode{i, -1, -1};
    node_of[i] = e;
    int32_t f = nodes[head].next_node;
    nodes[f].prev_node = e;
    nodes[head].next_node = e;
#ifndef BUILD_B
    nodes[e].prev_node = head;  // build b: the new front keeps no link back to head
#endif
    nodes[e].next_node = f;
}

void close_segment(int32_t i) {
    int32_t s = node_of[i];
    if (s == head) return;  // a right end left of its left end: the segment never opened
    int32_t x = nodes[s].next_node;
    answer[i] = x == head ? 0 : nodes[x].segment_index + 1;
    int32_t p = nodes[s].prev_node;
#ifndef BUILD_E
    nodes[x].prev_node = p;  // build e: the backward link of x stays on the removed node
#endif
#ifdef BUILD_B
    if (p == -1) return;  // build b: a former front node has no predecessor to relink
#endif
    nodes[p].next_node = x;
#ifdef BUILD_A
    for (int32_t v = p; v != head; v = nodes[v].prev_node) step_count++;  // build a: count
#endif
}

int main() {
    bind_files("segments.in", "r", "segments.out", "w");
    nodes[head].next_node = nodes[head].prev_node = head;
    int32_t n = read_count(capacity - 1);
    if (n >= 1) {
        for (int32_t i = 0; i < n; i++) read_segment(&left_end[i], &right_end[i]);
        for (int32_t i = 0; i < n; i++) {
            events.push_back(Event{1, i, left_end[i]});
            events.push_back(Event{0, i, right_end[i]});
        }
        std::sort(events.begin(), events.end(), by_event_order);
        for (const Event& event : events) {
            if (event.kind == 1)
                open_segment(event.index);
            else
                close_segment(event.index);
        }
    }
#ifdef BUILD_A
    fprintf(stderr, "%d\n", static_cast<int32_t>(step_count));
#endif
    for (int32_t k = 1; k <= n; k++) {
#if defined(BUILD_C)
        if (answer[k - 1] == 0)
            printf("0\n");  // build c: the segment's own number
        else
            printf("%d\n", k);
#elif defined(BUILD_F)
        if (k > 1) printf(" ");  // build f: blank-joined, nothing after the last answer
        printf("%d", answer[k - 1]);
#else
        printf("%d\n", answer[k - 1]);
#endif
    }
    return 0;
}
