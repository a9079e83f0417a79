// The bounds the tests reach, against a brute-force model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/common/example.h"
#include "tests/common/harness.h"
#include "tests/tools/checks/check_support.h"
#include "tools/checks/limits_reached.h"

using namespace package_build;
using namespace check_support;

namespace {

// The bounds by their definitions, at any cost: the model that shapeOf must agree with.
TestShape bruteShape(const std::vector<SegmentEnds>& s) {
    // Brute force over pairs and triples of segments: too slow for long tests, but each answer can
    // be read off its definition.
    const int n = static_cast<int>(s.size());
    auto contains = [&](int j, int i) {
        // Ends may coincide, so [0, 10] contains [0, 8]. Two equal segments would contain each
        // other, so the input must be free of duplicates.
        return j != i && s[j].first <= s[i].first && s[i].second <= s[j].second;
    };
    TestShape shape;
    shape.segments = n;
    // A segment without containers is a chain of one, so depth starts at 1.
    std::vector<int> depth(n, 1);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // Containers are longer: by length, every chain is built from its outer end.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return s[a].second - s[a].first > s[b].second - s[b].first; });
    // When order[a] is reached, the depths of its containers are final, because a container of a
    // different segment is strictly longer and stands earlier. Segments of equal length cannot
    // contain one another, so their order does not matter. For [0, 10], [0, 8], [0, 6] the depths
    // come out as 1, 2, 3.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < a; ++b)
            if (contains(order[b], order[a]))
                depth[order[a]] = std::max(depth[order[a]], depth[order[b]] + 1);
    for (int i = 0; i < n; ++i) {
        shape.depth = std::max(shape.depth, depth[i]);
        int containers = 0, minimal = 0;
        for (int j = 0; j < n; ++j) {
            if (!contains(j, i)) continue;
            ++containers;
            bool is_minimal = true;
            // A container j of i is minimal unless some k fits between them. For [0, 6] inside [0,
            // 8] inside [0, 10], the segment [0, 8] rules out [0, 10], which leaves one minimal
            // container.
            for (int k = 0; k < n; ++k)
                if (k != i && k != j && contains(j, k) && contains(k, i)) is_minimal = false;
            minimal += is_minimal;
        }
        shape.outermost += containers == 0;
        shape.several_minimal |= minimal >= 2;
        // Taking j below i looks at each pair once and never compares a segment with itself.
        for (int j = 0; j < i; ++j) {
            shape.shared_left |= s[j].first == s[i].first;
            shape.shared_right |= s[j].second == s[i].second;
        }
    }
    return shape;
}

TEST(LimitsReached, ShapesAgreeWithTheDefinitions) {
    struct Case {
        std::vector<SegmentEnds> segments;
        int depth, outermost;
        bool several_minimal;
    };
    const Case cases[] = {
        {segtest::kExample, 3, 3, true},  // the problem's example
        {{{0, 10}, {0, 8}, {0, 6}}, 3, 1, false}, {{{0, 10}, {2, 10}, {4, 10}}, 3, 1, false},
        {{{0, 5}, {5, 9}}, 1, 2, false},          {{{-1000000000, 1000000000}}, 1, 1, false},
    };
    for (const Case& c : cases) {
        const TestShape shape = shapeOf(1, c.segments);
        EXPECT_EQ(shape.depth, c.depth);
        EXPECT_EQ(shape.outermost, c.outermost);
        EXPECT_EQ(shape.several_minimal, c.several_minimal);
    }
    // The second segment has length 1 and starts where the first does, so these two reach both
    // ends of the range, the unit length and a shared left end, while their right ends differ.
    const TestShape full = shapeOf(1, {{-1000000000, 1000000000}, {-1000000000, -999999999}});
    EXPECT_TRUE(full.full_range && full.lowest_end && full.highest_end && full.unit_segment &&
                full.shared_left);
    EXPECT_FALSE(full.shared_right);

    std::mt19937 random(15);
    for (int round = 0; round < 3000; ++round) {
        // The set drops repeated segments, which the model could not order by containment.
        std::set<SegmentEnds> drawn;
        // Nine coordinates give 36 different segments and at most 9 are wanted, so the drawing
        // loop ends. So few coordinates also make nesting and shared ends frequent.
        const int n = 1 + static_cast<int>(random() % 9);
        while (static_cast<int>(drawn.size()) < n) {
            int32_t l = static_cast<int32_t>(random() % 9), r = static_cast<int32_t>(random() % 9);
            if (l != r) drawn.insert({std::min(l, r), std::max(l, r)});
        }
        std::vector<SegmentEnds> segments(drawn.begin(), drawn.end());
        // The set hands its segments out sorted; shuffling them keeps shapeOf from passing merely
        // because its input came in order.
        std::shuffle(segments.begin(), segments.end(), random);
        const TestShape fast = shapeOf(1, segments), slow = bruteShape(segments);
        ASSERT_EQ(fast.depth, slow.depth) << round;
        ASSERT_EQ(fast.outermost, slow.outermost) << round;
        ASSERT_EQ(fast.several_minimal, slow.several_minimal) << round;
        ASSERT_EQ(fast.shared_left, slow.shared_left) << round;
        ASSERT_EQ(fast.shared_right, slow.shared_right) << round;
    }
}

TEST(LimitsReached, ABoundNoTestReachesIsAWarning) {
    const TestShape example = shapeOf(1, segtest::kExample);
    const TestShape chain = shapeOf(2, {{0, 10}, {0, 8}, {0, 6}});
    const CheckResult without = checkLimitsReached({example, chain});
    EXPECT_TRUE(without.passed());
    const std::vector<std::string> warned = whats(without.warnings);
    EXPECT_NE(std::find(warned.begin(), warned.end(), "no test reaches n = 1"), warned.end());
    const Json& bounds = without.details.at("bounds");
    // Looks a bound up by its key, so the test does not depend on the order of the records. An
    // absent key gives a null Json, which fails the comparison instead of reading past the end.
    auto bound = [&](const std::string& key) {
        auto found = std::find_if(bounds.begin(), bounds.end(),
                                  [&](const Json& b) { return b.at("bound") == key; });
        return found == bounds.end() ? Json() : *found;
    };
    // The chain has depth 3 with 3 segments. The example also has depth 3 but is not listed: with
    // three outermost segments it has at least five in all.
    EXPECT_EQ(bound("deepest_nesting"),
              (Json{{"bound", "deepest_nesting"},
                    {"description",
                     "nesting as deep as the test is long (a chain of all n >= 2 segments)"},
                    {"tests", {2}}}));
    EXPECT_EQ(bound("several_minimal"),
              (Json{{"bound", "several_minimal"},
                    {"description", "a segment with two or more minimal containers"},
                    {"tests", {1}}}));
    EXPECT_EQ(without.details.at("tests").at(1),
              (Json{{"test", 2}, {"segments", 3}, {"depth", 3}, {"outermost", 1}}));

    // The single segment [5, 7] reaches n = 1 and no other bound that was still open, so exactly
    // one warning goes away.
    const CheckResult with = checkLimitsReached({example, chain, shapeOf(3, {{5, 7}})});
    EXPECT_EQ(with.warnings.size(), without.warnings.size() - 1);
    for (const std::string& line : whats(with.warnings)) EXPECT_NE(line, "no test reaches n = 1");
}

}  // namespace
