#pragma once

#include <cstdint>
#include <vector>

#include "valuer/check_results.h"
#include "valuer/test_group.h"

// The scoring configuration: groups covering tests 1 to testCount, some of them gated so that
// they count only once the others have earned gateThreshold points.
class TestSet {
public:
    // No groups yet; gateEnabled = 0 keeps gated groups from ever counting.
    TestSet(int32_t gateEnabled, int32_t gateThreshold);

    // Appends a copy of a valid group with its gated value (0 always counts, 1 counts behind
    // the gate). An invalid group is refused with a message on standard error: returns false.
    bool addGroup(const TestGroup& group, int32_t gated);

    // Whether the groups cover tests 1 to testCount exactly once each and, when
    // expectedTotal >= 0, their scores add up to it. Prints nothing.
    bool checkTests(int32_t expectedTotal) const;

    // The submission's score; a test numbered 0 or above the verdicts' count did not pass.
    // -1, with a message on standard error, when the set fails checkTests(-1).
    int32_t totalScore(const CheckResults& results) const;

    int32_t gateEnabled;
    int32_t gateThreshold;
    int32_t testCount = 0;
    std::vector<TestGroup> groups;
    std::vector<int32_t> gated;
};
