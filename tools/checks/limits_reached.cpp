#include "tools/checks/limits_reached.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace package_build {
namespace {

const int32_t kLow = -1000000000, kHigh = 1000000000;
const int kMaxSegments = 100000;

const std::vector<Bound> kBounds = {
    {"n_min", "n = 1", [](const TestShape& s) { return s.segments == 1; }},
    {"n_max", "n = 100000", [](const TestShape& s) { return s.segments == kMaxSegments; }},
    {"lowest_end", "a left end at -1000000000", [](const TestShape& s) { return s.lowest_end; }},
    {"highest_end", "a right end at 1000000000", [](const TestShape& s) { return s.highest_end; }},
    {"unit_segment", "a segment of length 1", [](const TestShape& s) { return s.unit_segment; }},
    {"full_range", "the segment -1000000000 1000000000",
     [](const TestShape& s) { return s.full_range; }},
    {"shared_left", "two segments with the same left end",
     [](const TestShape& s) { return s.shared_left; }},
    {"shared_right", "two segments with the same right end",
     [](const TestShape& s) { return s.shared_right; }},
    {"several_minimal", "a segment with two or more minimal containers",
     [](const TestShape& s) { return s.several_minimal; }},
    {"deepest_nesting", "nesting as deep as the test is long (a chain of all n >= 2 segments)",
     [](const TestShape& s) { return s.segments >= 2 && s.depth == s.segments; }},
    {"several_outermost", "two or more segments that no other contains",
     [](const TestShape& s) { return s.outermost >= 2; }},
};

// For every segment the index of its leftmost minimal container (the container with the
// smallest right end, and of those the largest left end), or -1 when none contains it. In left
// end order, longer first on a shared left end, the containers of a segment are exactly the
// segments met before it whose right end is not smaller.
std::vector<int> leftmostMinimal(const std::vector<SegmentEnds>& segments,
                                 const std::vector<int>& order) {
    std::vector<int> container(segments.size(), -1);
    std::map<int32_t, int> by_right;  // right end -> the latest segment met with it
    for (int i : order) {
        auto it = by_right.lower_bound(segments[i].second);
        if (it != by_right.end()) container[i] = it->second;
        by_right[segments[i].second] = i;
    }
    return container;
}

}  // namespace

const std::vector<Bound>& bounds() { return kBounds; }

TestShape shapeOf(int test, const std::vector<SegmentEnds>& segments) {
    TestShape shape;
    shape.test = test;
    shape.segments = static_cast<int>(segments.size());
    const int n = shape.segments;
    std::vector<int32_t> lefts, rights;
    lefts.reserve(n);
    rights.reserve(n);
    for (const SegmentEnds& s : segments) {
        shape.lowest_end |= s.first == kLow;
        shape.highest_end |= s.second == kHigh;
        shape.unit_segment |= s.second - s.first == 1;
        shape.full_range |= s.first == kLow && s.second == kHigh;
        lefts.push_back(s.first);
        rights.push_back(s.second);
    }
    auto shared = [](std::vector<int32_t>& ends) {
        std::sort(ends.begin(), ends.end());
        return std::adjacent_find(ends.begin(), ends.end()) != ends.end();
    };
    shape.shared_left = shared(lefts);
    shape.shared_right = shared(rights);

    auto orderOf = [n](const std::vector<SegmentEnds>& ends) {
        std::vector<int> order(n);
        for (int i = 0; i < n; ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return ends[a].first != ends[b].first ? ends[a].first < ends[b].first
                                                  : ends[a].second > ends[b].second;
        });
        return order;
    };
    const std::vector<int> order = orderOf(segments);
    // The rightmost minimal container is the leftmost one of the mirrored test: they differ
    // exactly when a segment has two or more minimal containers.
    std::vector<SegmentEnds> mirrored(n);
    for (int i = 0; i < n; ++i) mirrored[i] = {-segments[i].second, -segments[i].first};
    const std::vector<int> left = leftmostMinimal(segments, order);
    const std::vector<int> right = leftmostMinimal(mirrored, orderOf(mirrored));
    for (int i = 0; i < n; ++i) {
        shape.outermost += left[i] < 0;
        shape.several_minimal |= left[i] != right[i];
    }

    // The longest chain: in that order, the longest run of right ends that never grows.
    std::vector<int32_t> tails;  // tails[k]: the largest last right end of a chain of k + 1
    for (int i : order) {
        const int32_t r = segments[i].second;
        auto it = std::upper_bound(tails.begin(), tails.end(), r, std::greater<int32_t>());
        if (it == tails.end())
            tails.push_back(r);
        else
            *it = r;
    }
    shape.depth = static_cast<int>(tails.size());
    return shape;
}

void to_json(Json& json, const TestShape& shape) {
    json = {{"test", shape.test},
            {"segments", shape.segments},
            {"depth", shape.depth},
            {"outermost", shape.outermost}};
}

CheckResult checkLimitsReached(const std::vector<TestShape>& shapes) {
    CheckResult result;
    result.key = "limits_reached";
    result.title = "limits reached";
    Json bounds = Json::array();
    size_t reached = 0;
    for (const Bound& bound : kBounds) {
        std::vector<int> tests;
        for (const TestShape& shape : shapes)
            if (bound.reached(shape)) tests.push_back(shape.test);
        if (tests.empty())
            result.warnings.push_back({std::string("no test reaches ") + bound.description, ""});
        else
            ++reached;
        bounds.push_back(
            Json{{"bound", bound.key}, {"description", bound.description}, {"tests", tests}});
    }
    int deepest = 0;
    for (const TestShape& shape : shapes) deepest = std::max(deepest, shape.depth);
    result.details = {{"bounds", bounds}, {"tests", shapes}};
    result.summary = std::to_string(reached) + " of " + std::to_string(kBounds.size()) +
                     " bounds reached; deepest nesting " + std::to_string(deepest);
    return result;
}

CheckUse LimitsReachedCheck::use(const CheckContext& context) const {
    const std::string& asked = context.problem.checks.limits_reached;
    if (asked == "bounds") return CheckUse::absent();
    if (asked != "segments") return CheckUse::off("checks.limits_reached is none");
    return CheckUse::run();
}

CheckResult LimitsReachedCheck::run(const CheckContext& context) const {
    const std::vector<TestRecord>& tests = context.tests;
    std::vector<TestShape> shapes(tests.size());
    // Sorting and walking the segments, a microsecond each.
    auto shape = [&tests](size_t t) { return 1e-6 * static_cast<double>(tests[t].size); };
    context.pool->forEach(
        tests.size(),
        [&](size_t t) {
            // The test is valid: its numbers are all there is to read.
            const int number = tests[t].number;
            std::ifstream in(context.files.test(number), std::ios::binary);
            int count = 0;
            in >> count;
            std::vector<SegmentEnds> segments(std::max(count, 0));
            for (SegmentEnds& segment : segments) in >> segment.first >> segment.second;
            if (!in) throw Error("cannot read test " + std::to_string(number) + " back");
            shapes[t] = shapeOf(number, segments);
        },
        shape);
    return checkLimitsReached(shapes);
}

}  // namespace package_build
