#include "valuer/valuer.h"

namespace {

const int brokenSetStatus = 43;

}  // namespace

TestSet packageTestSet() {
    TestSet tests(1, 60);
    tests.addGroup(TestGroup(allOrNothing, 1, 1, 0), 0);
    tests.addGroup(TestGroup(allOrNothing, 2, 11, 30), 0);
    tests.addGroup(TestGroup(allOrNothing, 12, 27, 30), 0);
    tests.addGroup(TestGroup(evenSplit, 28, 35, 40), 1);
    return tests;
}

int runValuer(const TestSet& tests, std::FILE* in, std::FILE* out) {
    if (!tests.checkTests(100)) return brokenSetStatus;
    const CheckResults results(in);
    std::fprintf(out, "%d", tests.totalScore(results));
    return 0;
}
