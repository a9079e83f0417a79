// The facts the validator records of a valid test, against their definitions worked out at any
// cost.
#include "validator/test_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/common/example.h"

using test_facts::Facts;
using test_facts::factsOf;
using test_facts::Segment;

namespace {

// The facts by their definitions: the model that factsOf must agree with.
Facts bruteFacts(const std::vector<Segment>& s) {
    const int n = static_cast<int>(s.size());
    // Ends may coincide, so {0, 8} counts as inside {0, 10}. Two equal segments would each contain
    // the other, so the model needs distinct segments.
    auto contains = [&](int j, int i) {
        return j != i && s[j].first <= s[i].first && s[i].second <= s[j].second;
    };
    Facts facts;
    std::vector<int> depth(n, 1);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // Containers are longer: by length, every chain is built from its outer end.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return s[a].second - s[a].first > s[b].second - s[b].first; });
    // Distinct segments of equal length cannot contain each other, so whatever contains order[a]
    // stands before it and already has its final depth. For {0, 10}, {0, 8}, {0, 6} the depths
    // become 1, 2 and 3.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < a; ++b)
            if (contains(order[b], order[a]))
                depth[order[a]] = std::max(depth[order[a]], depth[order[b]] + 1);
    for (int i = 0; i < n; ++i) {
        facts.depth = std::max(facts.depth, depth[i]);
        int containers = 0, minimal = 0;
        for (int j = 0; j < n; ++j) {
            if (!contains(j, i)) continue;
            ++containers;
            // A container j is minimal when no third segment k fits between it and i. {3, 5}
            // inside both {1, 10} and {2, 12} has two minimal containers, because neither of those
            // contains the other.
            bool is_minimal = true;
            for (int k = 0; k < n; ++k)
                if (k != i && k != j && contains(j, k) && contains(k, i)) is_minimal = false;
            minimal += is_minimal;
        }
        facts.outermost += containers == 0;
        facts.several_minimal |= minimal >= 2;
        for (int j = 0; j < i; ++j) {
            facts.shared_left |= s[j].first == s[i].first;
            facts.shared_right |= s[j].second == s[i].second;
        }
    }
    return facts;
}

TEST(TestFacts, AgreeWithTheDefinitions) {
    struct Case {
        std::vector<Segment> segments;
        int depth, outermost;
        bool several_minimal, shared_left, shared_right;
    };
    // In the fourth row the segments touch at 5, but as a right end and a left end, so neither
    // shared flag is set. The last row's length, 2000000000, still fits in 32 bits.
    const Case cases[] = {
        {{segtest::kExample.begin(), segtest::kExample.end()}, 3, 3, true, true, false},
        {{{0, 10}, {0, 8}, {0, 6}}, 3, 1, false, true, false},
        {{{0, 10}, {2, 10}, {4, 10}}, 3, 1, false, false, true},
        {{{0, 5}, {5, 9}}, 1, 2, false, false, false},
        {{{-1000000000, 1000000000}}, 1, 1, false, false, false},
    };
    for (const Case& c : cases) {
        const Facts facts = factsOf(c.segments);
        EXPECT_EQ(facts.depth, c.depth);
        EXPECT_EQ(facts.outermost, c.outermost);
        EXPECT_EQ(facts.several_minimal, c.several_minimal);
        EXPECT_EQ(facts.shared_left, c.shared_left);
        EXPECT_EQ(facts.shared_right, c.shared_right);
    }

    std::mt19937 random(15);
    for (int round = 0; round < 3000; ++round) {
        // The set drops repeats, which keeps the segments distinct as bruteFacts needs. Ends from
        // 0 to 8 allow 36 different segments, so drawing at most 9 comes to an end, and so narrow
        // a range makes nesting and shared ends frequent.
        std::set<Segment> drawn;
        const int n = 1 + static_cast<int>(random() % 9);
        while (static_cast<int>(drawn.size()) < n) {
            int32_t l = static_cast<int32_t>(random() % 9), r = static_cast<int32_t>(random() % 9);
            if (l != r) drawn.insert({std::min(l, r), std::max(l, r)});
        }
        std::vector<Segment> segments(drawn.begin(), drawn.end());
        // The set hands its segments over sorted; shuffling also tries factsOf on input in other
        // orders.
        std::shuffle(segments.begin(), segments.end(), random);
        const Facts fast = factsOf(segments), slow = bruteFacts(segments);
        ASSERT_EQ(fast.depth, slow.depth) << round;
        ASSERT_EQ(fast.outermost, slow.outermost) << round;
        ASSERT_EQ(fast.several_minimal, slow.several_minimal) << round;
        ASSERT_EQ(fast.shared_left, slow.shared_left) << round;
        ASSERT_EQ(fast.shared_right, slow.shared_right) << round;
    }
}

}  // namespace
