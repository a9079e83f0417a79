// What a valid test holds beyond its reads, for the bounds record that the validator keeps when
// the package build asks for one (--bounds=<file>): how deep its segments nest, how many no other
// contains, whether ends are shared and whether a segment has several minimal containers. Each
// fact is recorded as a value with the bounds it may take, so that the package build's bounds
// check names the tests that reach each end, as it does for a read. All in n log n.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "korvex.h"

namespace test_facts {

using Segment = std::pair<int32_t, int32_t>;  // l, r of a valid test

struct Facts {
    int depth = 0;      // the longest chain of segments each containing the next
    int outermost = 0;  // segments that no other contains
    bool shared_left = false, shared_right = false;
    bool several_minimal = false;  // a segment with two or more minimal containers
};

namespace detail {

// The segments in left end order, longer first on a shared left end: then the containers of a
// segment are exactly the segments met before it whose right end is not smaller.
inline std::vector<int> containmentOrder(const std::vector<Segment>& segments) {
    std::vector<int> order(segments.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return segments[a].first != segments[b].first ? segments[a].first < segments[b].first
                                                      : segments[a].second > segments[b].second;
    });
    return order;
}

// For every segment the index of its leftmost minimal container (the container with the
// smallest right end, and of those the largest left end), or -1 when none contains it.
inline std::vector<int> leftmostMinimal(const std::vector<Segment>& segments) {
    std::vector<int> container(segments.size(), -1);
    std::map<int32_t, int> by_right;  // right end -> the latest segment met with it
    for (int i : containmentOrder(segments)) {
        auto it = by_right.lower_bound(segments[i].second);
        if (it != by_right.end()) container[i] = it->second;
        by_right[segments[i].second] = i;
    }
    return container;
}

}  // namespace detail

inline Facts factsOf(const std::vector<Segment>& segments) {
    Facts facts;
    const int n = static_cast<int>(segments.size());
    std::vector<int32_t> lefts, rights;
    lefts.reserve(n);
    rights.reserve(n);
    for (const Segment& s : segments) {
        lefts.push_back(s.first);
        rights.push_back(s.second);
    }
    auto shared = [](std::vector<int32_t>& ends) {
        std::sort(ends.begin(), ends.end());
        return std::adjacent_find(ends.begin(), ends.end()) != ends.end();
    };
    facts.shared_left = shared(lefts);
    facts.shared_right = shared(rights);

    // The rightmost minimal container is the leftmost one of the mirrored test: they differ
    // exactly when a segment has two or more minimal containers.
    std::vector<Segment> mirrored(n);
    for (int i = 0; i < n; ++i) mirrored[i] = {-segments[i].second, -segments[i].first};
    const std::vector<int> left = detail::leftmostMinimal(segments);
    const std::vector<int> right = detail::leftmostMinimal(mirrored);
    for (int i = 0; i < n; ++i) {
        facts.outermost += left[i] < 0;
        facts.several_minimal |= left[i] != right[i];
    }

    // The longest chain: in containment order, the longest run of right ends that never grows.
    std::vector<int32_t> tails;  // tails[k]: the largest last right end of a chain of k + 1
    for (int i : detail::containmentOrder(segments)) {
        const int32_t r = segments[i].second;
        auto it = std::upper_bound(tails.begin(), tails.end(), r, std::greater<int32_t>());
        if (it == tails.end())
            tails.push_back(r);
        else
            *it = r;
    }
    facts.depth = static_cast<int>(tails.size());
    return facts;
}

// Records the test's counts and coordinates, and its facts, in the bounds record. The reads are
// not named, since a name would change the validator's messages; their values go in as read,
// with the bounds a valid test can reach (l never reaches 1000000000: no r would be left).
inline void recordFacts(const std::vector<Segment>& segments) {
    const long long n = static_cast<long long>(segments.size());
    korvex::recordValue("n", n, 1, 100000);
    for (const Segment& s : segments) {
        korvex::recordValue("l", s.first, -1000000000, 999999999);
        korvex::recordValue("r", s.second, s.first + 1, 1000000000);
        korvex::recordValue("length", static_cast<long long>(s.second) - s.first, 1, 2000000000);
    }
    const Facts facts = factsOf(segments);
    korvex::recordValue("shared_left", facts.shared_left, 0, 1);
    korvex::recordValue("shared_right", facts.shared_right, 0, 1);
    korvex::recordValue("several_minimal", facts.several_minimal, 0, 1);
    // A single segment is a chain of one: nesting is a fact of two segments or more.
    if (n >= 2) korvex::recordValue("depth", facts.depth, 1, n);
    korvex::recordValue("several_outermost", facts.outermost >= 2, 0, 1);
}

}  // namespace test_facts
