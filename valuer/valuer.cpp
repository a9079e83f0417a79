/*
 * Copies the test plan's groups into a TestSet, which runValuer checks before it reads verdicts
 * and prints their score.
 */
#include "valuer/valuer.h"

#include "problem/test_plan.h"

namespace {

const int brokenSetStatus = 43;

}  // namespace

TestSet packageTestSet() {
    // The 1 enables the gate; with 0, gated groups would never count.
    TestSet tests(1, test_plan::gateThreshold());
    for (const test_plan::Group& group : test_plan::kGroups) {
        const int32_t mode =
            group.scoring == test_plan::Scoring::perTest ? evenSplit : allOrNothing;
        tests.addGroup(TestGroup(mode, uint32_t(group.first), uint32_t(group.last), group.points),
                       group.gated ? 1 : 0);
    }
    return tests;
}

int runValuer(const TestSet& tests, std::FILE* in, std::FILE* out) {
    if (!tests.checkTests(100)) return brokenSetStatus;
    const CheckResults results(in);
    // The stricter checkTests(100) has passed, so totalScore's -1 for a broken set cannot be
    // printed as a score.
    std::fprintf(out, "%d", tests.totalScore(results));
    return 0;
}
