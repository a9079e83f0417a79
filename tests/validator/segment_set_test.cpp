// The validator's segment set against std::set: the same answer to "new or seen before" for
// every insertion, on full-size tests of several shapes (one of them made to share a slot of a
// fixed hash), each pair offered twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "tests/common/colliding_segments.h"
#include "validator/segment_set.h"

namespace {

struct Shape {
    const char* name;
    std::function<std::pair<int32_t, int32_t>(int32_t i, std::mt19937& random)> segment;
};

TEST(SegmentSet, AgreesWithOrderedSet) {
    const int32_t limit = 1000000000;
    const segtest::Segments colliding = segtest::collidingSegments(100000);
    const std::vector<Shape> shapes = {
        {"random, many repeats",
         [](int32_t, std::mt19937& random) {
             const int32_t l = int32_t(random() % 4000) - 2000;
             return std::make_pair(l, l + 1 + int32_t(random() % 50));
         }},
        {"random over the whole range",
         [&](int32_t, std::mt19937& random) {
             const int32_t l = int32_t(random() % uint32_t(2 * limit)) - limit;
             return std::make_pair(l, l + 1 + int32_t(random() % uint32_t(limit - l)));
         }},
        {"one left end",
         [&](int32_t i, std::mt19937&) { return std::make_pair(-limit, -limit + 1 + i); }},
        {"one right end",
         [&](int32_t i, std::mt19937&) { return std::make_pair(limit - 1 - i, limit); }},
        {"unit segments across zero",
         [](int32_t i, std::mt19937&) { return std::make_pair(i - 50000, i - 49999); }},
        {"nested at the limits",
         [&](int32_t i, std::mt19937&) { return std::make_pair(-limit + i, limit - i); }},
        {"sharing one slot of a fixed hash",
         [&](int32_t i, std::mt19937&) { return colliding[size_t(i)]; }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::mt19937 random(7);
        auto segments = std::make_unique<SegmentSet>();
        std::set<std::pair<int32_t, int32_t>> model;
        std::vector<std::pair<int32_t, int32_t>> offered;
        while (model.size() < 100000) {
            const auto segment = shape.segment(int32_t(offered.size()), random);
            offered.push_back(segment);
            const bool added = model.insert(segment).second;
            ASSERT_EQ(segments->insert(segment.first, segment.second), added)
                << segment.first << " " << segment.second;
        }
        // Every pair is in the set now, whatever the order it was added in.
        for (const auto& [l, r] : offered) ASSERT_FALSE(segments->insert(l, r)) << l << " " << r;
    }
}

}  // namespace
