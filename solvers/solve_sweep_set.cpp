// Reference solver: sweep over all segment ends, keep the open segments in an ordered set, and
// answer each segment when it closes with the open segment that follows it in the set.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "solvers/events.h"
#include "solvers/solver_io.h"

const int32_t capacity = 131072;

int32_t left_end[capacity], right_end[capacity];
int32_t answer[capacity];
std::vector<Event> events;

// Open-set order: left end descending, equal left ends by right end ascending. The entries that
// follow a closing segment are exactly its containers, tightest first.
struct OpenOrder {
    bool operator()(int32_t a, int32_t b) const {
        if (left_end[a] != left_end[b]) return left_end[a] > left_end[b];
        return right_end[a] < right_end[b];
    }
};

bool by_event_order(const Event& a, const Event& b) {
    return event_before(a, b, left_end, right_end);
}

int main() {
    bind_files("segments.in", "r", "segments.out", "w");
    int n = read_count(capacity);
    if (n < 1) return 0;
    for (int i = 0; i < n; i++) read_segment(&left_end[i], &right_end[i]);

    for (int i = 0; i < n; i++) {
        events.push_back(Event{1, i, left_end[i]});
        events.push_back(Event{0, i, right_end[i]});
    }
    std::sort(events.begin(), events.end(), by_event_order);

    std::set<int32_t, OpenOrder> open_set;
    for (const Event& e : events) {
        if (e.kind == 1) {
            open_set.insert(e.index);
            continue;
        }
        std::set<int32_t, OpenOrder>::iterator it = open_set.find(e.index);
        // A repeated segment shares one set entry with its twin, and the later of the two finds
        // it already gone: it gets 0 rather than a read through the set's end.
        if (it == open_set.end()) continue;
        std::set<int32_t, OpenOrder>::iterator next = std::next(it);
        answer[e.index] = next == open_set.end() ? 0 : *next + 1;
        open_set.erase(it);
    }

    for (int i = 0; i < n; i++) printf("%d\n", answer[i]);
    return 0;
}
