// Check: which of the problem's bounds the tests reach (the smallest and the largest test, the
// ends of the coordinate range, the shortest and the longest segment, shared ends, several
// minimal containers, the deepest nesting, several outermost segments), and by which tests. A
// bound that no test reaches is a warning.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/checks/package_check.h"

namespace package_build {

using SegmentEnds = std::pair<int32_t, int32_t>;  // l, r of a valid test

struct TestShape {
    int test = 0;
    int segments = 0;
    int depth = 0;      // the longest chain of segments each containing the next
    int outermost = 0;  // segments that no other contains
    bool lowest_end = false, highest_end = false;  // a coordinate at -10^9, at 10^9
    bool unit_segment = false, full_range = false;
    bool shared_left = false, shared_right = false;
    bool several_minimal = false;  // a segment with two or more minimal containers
};

// The shape of one valid test, in n log n time.
TestShape shapeOf(int test, const std::vector<SegmentEnds>& segments);
// As the report records it: the test, its n, depth and outermost segments.
void to_json(Json& json, const TestShape& shape);

struct Bound {
    const char* key;          // "n_min"
    const char* description;  // "n = 1"
    bool (*reached)(const TestShape&);
};
const std::vector<Bound>& bounds();

CheckResult checkLimitsReached(const std::vector<TestShape>& shapes);

// The check of the package on the segments of its tests, where the problem asks for it
// (checks.limits_reached: segments); off where it asks for none, absent where it asks for the
// bounds of the validator's reads, which that check stands for.
class LimitsReachedCheck : public PackageCheck {
public:
    std::string key() const override { return "limits_reached"; }
    std::string title() const override { return "limits reached"; }
    CheckStage stage() const override { return CheckStage::tests; }
    CheckUse use(const CheckContext& context) const override;
    CheckResult run(const CheckContext& context) const override;
};

}  // namespace package_build
