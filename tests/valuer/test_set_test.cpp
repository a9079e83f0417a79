/*
 * Checks how a set of test groups turns pass or fail verdicts into a total score, and how broken
 * groups and sets are refused. Small helpers build the verdicts and the sets; most tests then walk
 * a table of named cases and print the name when one fails. The package's real set is scored
 * against fixed totals and against the test plan, while hand-made sets reach gates, modes and
 * errors the package does not show. Messages on stderr are captured and compared whole, and the
 * last test runs the valuer itself on temporary files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "problem/test_plan.h"
#include "valuer/valuer.h"

namespace {

const std::string negativeWarning = "! warning: some of tests has negative score\n";
const std::string incorrectGroup = "! tried to add an incorrect test group, ignored\n";
const std::string brokenSet = "! unable to calculate the total score: tests set is broken\n";

// Verdicts for tests 1 to count: all passed except the listed ones.
CheckResults passedExcept(int count, const std::vector<int>& failed = {}) {
    // Tests are numbered from 1 and the vector from 0, hence t - 1. A listed failure must lie
    // between 1 and count, since the index is not checked.
    std::vector<bool> passed(size_t(count), true);
    for (int t : failed) passed[size_t(t - 1)] = false;
    return CheckResults(passed);
}

// Both ends are included and the remaining tests fail. With from above to the loop does not run,
// so passedRange(35, 1, 0) means that nothing passed.
CheckResults passedRange(int count, int from, int to) {
    std::vector<bool> passed(size_t(count), false);
    for (int t = from; t <= to; ++t) passed[size_t(t - 1)] = true;
    return CheckResults(passed);
}

// The gated field is a number and not a bool because the cases below also use 2, which scores
// differently from 0 and 1.
struct GroupSpec {
    int32_t mode;
    uint32_t first, last;
    int32_t score;
    int32_t gated;
};

TestSet makeSet(int32_t gateEnabled, int32_t gateThreshold, const std::vector<GroupSpec>& specs) {
    TestSet tests(gateEnabled, gateThreshold);
    for (const GroupSpec& g : specs) {
        // A refused group fails the test but does not stop it, so the set returned would then lack
        // that group.
        EXPECT_TRUE(tests.addGroup(TestGroup(g.mode, g.first, g.last, g.score), g.gated));
    }
    return tests;
}

// The valuer's own groups, to be set up again under other gates.
std::vector<GroupSpec> packageGroups() {
    const TestSet tests = packageTestSet();
    std::vector<GroupSpec> specs;
    // The vectors groups and gated run in parallel: entry i of one belongs to entry i of the
    // other. A GroupSpec has no place for a list of scores, so a listed group could not be rebuilt
    // this way.
    for (size_t i = 0; i < tests.groups.size(); ++i) {
        const TestGroup& g = tests.groups[i];
        specs.push_back({g.mode, g.first, g.last, g.score, tests.gated[i]});
    }
    return specs;
}

TEST(TestSet, ScoresThePackageSet) {
    const TestSet tests = packageTestSet();
    ASSERT_EQ(tests.testCount, test_plan::kTestCount);
    ASSERT_TRUE(tests.checkTests(100));
    struct Case {
        const char* name;
        CheckResults results;
        int32_t score;
    };
    // The totals fit 30 points for a group ending at test 11, 30 for tests 12 to 27 and 5 for each
    // of the gated tests 28 to 35. Verdicts for 30 tests therefore give 60 + 3 * 5 = 75: a test
    // without a verdict earns nothing, and verdicts past test 35 are ignored. Test 1 is worth
    // nothing, so losing it changes neither the sum nor the gate.
    const Case cases[] = {
        {"all passed", passedExcept(35), 100},
        {"2 to 27 passed, 28 to 35 failed", passedRange(35, 1, 27), 60},
        {"tests 2 to 27 only, test 1 failed", passedRange(35, 2, 27), 60},
        {"one of 12 to 27 failed", passedExcept(35, {20}), 30},
        {"one of 12 to 27 and all of 28 to 35 failed",
         passedExcept(35, {12, 28, 29, 30, 31, 32, 33, 34, 35}), 30},
        {"test 2 failed: the gate stays shut", passedExcept(35, {2}), 30},
        {"test 1 failed alone", passedExcept(35, {1}), 100},
        {"test 28 failed", passedExcept(35, {28}), 95},
        {"tests 28 and 35 failed", passedExcept(35, {28, 35}), 90},
        {"verdicts for 30 tests only", passedExcept(30), 75},
        {"verdicts for 27 tests only", passedExcept(27), 60},
        {"verdicts for 3 tests only", passedExcept(3), 0},
        {"verdicts beyond the set", passedExcept(40), 100},
        {"no verdicts", passedExcept(0), 0},
        {"nothing passed", passedRange(35, 1, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tests.totalScore(c.results), c.score) << c.name;
}

// The valuer against the test plan, for every pattern of its groups: each group passed whole,
// lost on its last test only, or failed on every test. The expected score follows the plan's
// words: a whole group earns its points only when all of its tests passed, a per-test group an
// even share per passed test, and a gated group counts only once every group worth points that
// is not gated has passed whole.
TEST(TestSet, AgreesWithTheTestPlanOnEveryGroupPattern) {
    // kStates comes last so that it equals the number of real states, and it serves as the base in
    // which a pattern is written.
    enum State { whole, lostLast, none, kStates };
    const TestSet tests = packageTestSet();
    int patterns = 1;
    for (int g = 0; g < test_plan::kGroupCount; ++g) patterns *= kStates;
    for (int pattern = 0; pattern < patterns; ++pattern) {
        std::vector<bool> passed(test_plan::kTestCount, false);
        int open_points = 0, gated_points = 0;
        bool gate_open = true;
        std::string name;
        int code = pattern;
        for (const test_plan::Group& group : test_plan::kGroups) {
            // Each base 3 digit of the pattern, lowest first, is the state of one group. Pattern 5
            // is 2 + 1 * 3: the first group passes nothing and the second loses its last test. In
            // a group of a single test, lostLast and none come to the same.
            const State state = State(code % kStates);
            code /= kStates;
            const int size = test_plan::testsIn(group);
            const int passing = state == whole ? size : state == lostLast ? size - 1 : 0;
            for (int t = group.first; t < group.first + passing; ++t) passed[size_t(t - 1)] = true;
            // The integer division gives the exact share only when the points divide evenly by the
            // size, as 40 over 8 does. With a remainder the later tests would earn one point more
            // than this model expects.
            const int points = group.scoring == test_plan::Scoring::perTest
                                   ? passing * (group.points / size)
                                   : (state == whole ? group.points : 0);
            (group.gated ? gated_points : open_points) += points;
            // A group worth no points leaves the gate alone, which is why the package set still
            // scores 100 when only test 1 fails.
            if (!group.gated && group.points > 0 && state != whole) gate_open = false;
            name += " group " + std::to_string(group.number) + ": " + std::to_string(passing) +
                    "/" + std::to_string(size);
        }
        EXPECT_EQ(tests.totalScore(CheckResults(passed)),
                  open_points + (gate_open ? gated_points : 0))
            << name;
    }
}

TEST(TestSet, ScoresGatesAndModes) {
    struct Case {
        const char* name;
        TestSet tests;
        CheckResults results;
        int32_t score;
    };
    // With the gate switched off, gated points stay out even at a threshold of -100. With it on,
    // reaching the threshold exactly is enough: 30 points at threshold 30 let in the other 40. A
    // gated value of 2 is counted in both passes, 10 + 5 + 5 = 20, or once when the gate is off,
    // 15. An even split of 30 over 7 gives 4 per test and the 2 left over to the last two tests,
    // so losing tests 1 and 2 leaves 3 * 4 + 2 * 5 = 22.
    const Case cases[] = {
        {"gate switched off", makeSet(0, 60, packageGroups()), passedExcept(35), 60},
        {"gate switched off, nothing reaches it", makeSet(0, -100, packageGroups()),
         passedExcept(35, {2, 12}), 0},
        {"threshold reached exactly", makeSet(1, 30, packageGroups()), passedExcept(35, {12}), 70},
        {"negative threshold opens at 0 points", makeSet(1, -1, packageGroups()),
         passedExcept(35, {2, 12}), 40},
        {"gated value 2 counts in both passes",
         makeSet(1, 0, {{allOrNothing, 1, 2, 10, 0}, {allOrNothing, 3, 3, 5, 2}}), passedExcept(3),
         20},
        {"gated value 2 counts once with the gate off",
         makeSet(0, 0, {{allOrNothing, 1, 2, 10, 0}, {allOrNothing, 3, 3, 5, 2}}), passedExcept(3),
         15},
        {"even split, all passed", makeSet(1, 0, {{evenSplit, 1, 7, 30, 0}}), passedExcept(7), 30},
        {"even split, the last two earn 5", makeSet(1, 0, {{evenSplit, 1, 7, 30, 0}}),
         passedExcept(7, {6, 7}), 20},
        {"even split, the first five earn 4", makeSet(1, 0, {{evenSplit, 1, 7, 30, 0}}),
         passedExcept(7, {1, 2}), 22},
        {"all or nothing with one failure", makeSet(1, 0, {{allOrNothing, 1, 4, 50, 0}}),
         passedExcept(4, {3}), 0},
        {"unknown mode earns nothing", makeSet(1, 0, {{7, 1, 3, 50, 0}}), passedExcept(3), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tests.totalScore(c.results), c.score) << c.name;
}

TEST(TestSet, ScoresListedGroup) {
    TestSet tests(1, 0);
    // The score passed in is 0, so the points must come from the list: 4 + 5 + 6 = 15, and 10 once
    // test 2 loses its 5.
    ASSERT_TRUE(tests.addGroup(TestGroup(listed, 1, 3, 0, "4 5 6"), 0));
    EXPECT_EQ(tests.totalScore(passedExcept(3)), 15);
    EXPECT_EQ(tests.totalScore(passedExcept(3, {2})), 10);
}

TEST(TestSet, ChecksCoverageAndSum) {
    struct Case {
        const char* name;
        std::vector<GroupSpec> groups;
        bool withoutSum, withSum100;
    };
    // The groups must cover the tests from 1 upwards without gap or overlap, in whatever order
    // they were added. An expected sum of -1 leaves the points unchecked, so the set worth 90
    // passes there and fails against 100.
    const Case cases[] = {
        {"package set", packageGroups(), true, true},
        {"worth 90", {{allOrNothing, 1, 5, 50, 0}, {evenSplit, 6, 9, 40, 1}}, true, false},
        {"shared test", {{allOrNothing, 1, 5, 50, 0}, {allOrNothing, 5, 9, 50, 0}}, false, false},
        {"gap", {{allOrNothing, 1, 3, 50, 0}, {allOrNothing, 5, 6, 50, 0}}, false, false},
        {"past the test count", {{allOrNothing, 2, 4, 100, 0}}, false, false},
        {"test number 0", {{allOrNothing, 0, 3, 100, 0}}, false, false},
        {"groups out of order",
         {{allOrNothing, 4, 6, 50, 0}, {allOrNothing, 1, 3, 50, 0}},
         true,
         true},
        {"no groups", {}, true, false},
    };
    for (const Case& c : cases) {
        const TestSet tests = makeSet(1, 60, c.groups);
        EXPECT_EQ(tests.checkTests(-1), c.withoutSum) << c.name;
        EXPECT_EQ(tests.checkTests(100), c.withSum100) << c.name;
    }
    // Zero is a real sum to compare with, unlike -1, and an empty set meets it.
    EXPECT_TRUE(makeSet(1, 60, {}).checkTests(0));
}

TEST(TestSet, BrokenSetScoresMinusOne) {
    // Test 5 belongs to both groups. Although all nine tests pass, the result is -1, which a
    // caller can tell apart from an earned 0.
    const TestSet tests =
        makeSet(1, 60, {{allOrNothing, 1, 5, 50, 0}, {allOrNothing, 5, 9, 50, 0}});
    testing::internal::CaptureStderr();
    EXPECT_EQ(tests.totalScore(passedExcept(9)), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), brokenSet);
}

TEST(TestSet, RefusesInvalidGroups) {
    struct Case {
        const char* name;
        TestGroup group;
    };
    // The last row is refused although its list has the right length: mode listed does not accept
    // a group of one test.
    const Case cases[] = {
        {"first after last", TestGroup(allOrNothing, 5, 4, 10)},
        {"listed with too few entries", TestGroup(listed, 3, 5, 10, "1 2")},
        {"listed with too many entries", TestGroup(listed, 3, 5, 10, "1 2 3 4")},
        {"listed single test", TestGroup(listed, 4, 4, 10, "4")},
    };
    for (const Case& c : cases) {
        // A fresh set with one good group per case shows that a refusal leaves the earlier content
        // as it was. The refused group is offered with gated 1, so a stray entry would show in the
        // comparison with {0}.
        TestSet tests(1, 60);
        ASSERT_TRUE(tests.addGroup(TestGroup(allOrNothing, 1, 2, 10), 0));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(tests.addGroup(c.group, 1)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), incorrectGroup) << c.name;
        EXPECT_EQ(tests.testCount, 2) << c.name;
        EXPECT_EQ(tests.groups.size(), 1u) << c.name;
        EXPECT_EQ(tests.gated, std::vector<int32_t>{0}) << c.name;
    }
}

TEST(TestGroup, BuildsFieldsAndValidity) {
    struct Case {
        const char* name;
        TestGroup group;
        uint32_t first, last;
        int32_t score, perTest, remainder;
        std::vector<int32_t> testScores;
        bool valid;
        std::string warnings;
    };
    // A listed group's score rises to the sum of its list when that is larger, 10 to 15 in one
    // row, and otherwise stays, as 20 does over a sum of 6. Only blanks split the list, so "1\t2"
    // is a single entry read as 1, "x" reads as 0 and "04z" as 4. A list of the wrong length
    // resets first and last to 0 and is dropped, but the score remains.
    const Case cases[] = {
        {"even split 30 over 7", TestGroup(evenSplit, 1, 7, 30), 1, 7, 30, 4, 2, {}, true, ""},
        {"even split 40 over 8", TestGroup(evenSplit, 28, 35, 40), 28, 35, 40, 5, 0, {}, true, ""},
        {"all or nothing single test",
         TestGroup(allOrNothing, 1, 1, 0),
         1,
         1,
         0,
         0,
         0,
         {},
         true,
         ""},
        {"list ignored outside mode listed",
         TestGroup(evenSplit, 1, 3, 10, "1 2 3"),
         1,
         3,
         10,
         3,
         1,
         {},
         true,
         ""},
        {"listed with negative entry",
         TestGroup(listed, 3, 5, 10, " 10  -2 7 "),
         3,
         5,
         15,
         0,
         0,
         {10, -2, 7},
         true,
         negativeWarning},
        {"listed score above the sum",
         TestGroup(listed, 1, 3, 20, "1 2 3"),
         1,
         3,
         20,
         0,
         0,
         {1, 2, 3},
         true,
         ""},
        {"listed, blanks only separate",
         TestGroup(listed, 1, 3, 0, "1\t2 x 04z"),
         1,
         3,
         5,
         0,
         0,
         {1, 0, 4},
         true,
         ""},
        {"listed two negatives",
         TestGroup(listed, 1, 2, 0, "-1 -2"),
         1,
         2,
         0,
         0,
         0,
         {-1, -2},
         true,
         negativeWarning + negativeWarning},
        {"listed wrong length", TestGroup(listed, 3, 5, 10, "1 2"), 0, 0, 10, 0, 0, {}, false, ""},
        {"listed single test keeps no list",
         TestGroup(listed, 4, 4, 9, "9"),
         4,
         4,
         9,
         9,
         0,
         {},
         false,
         ""},
        {"first after last", TestGroup(allOrNothing, 5, 4, 10), 5, 4, 10, 0, 0, {}, false, ""},
        {"unknown mode", TestGroup(7, 1, 4, 10), 1, 4, 10, 2, 2, {}, true, ""},
    };
    for (const Case& c : cases) {
        const TestGroup& g = c.group;
        EXPECT_EQ(g.first, c.first) << c.name;
        EXPECT_EQ(g.last, c.last) << c.name;
        EXPECT_EQ(g.score, c.score) << c.name;
        EXPECT_EQ(g.perTest, c.perTest) << c.name;
        EXPECT_EQ(g.remainder, c.remainder) << c.name;
        EXPECT_EQ(g.testScores, c.testScores) << c.name;
        // The groups were built with the table, so the capture holds only what isValid prints: one
        // warning for each negative entry. Reading the capture also ends it, which must happen
        // before the next round starts another.
        testing::internal::CaptureStderr();
        EXPECT_EQ(g.isValid(), c.valid) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings) << c.name;
    }
}

TEST(TestGroup, ValuesTests) {
    struct Case {
        const char* name;
        TestGroup group;
        uint32_t fromTest;
        std::vector<int32_t> values;  // testValue of fromTest, fromTest + 1, ...
    };
    // Most rows start one test before the group and end one after it, where the value must be 0.
    // For 43 over 8 the share is 5 with 3 left over, so tests 16 to 18 earn 6. An all or nothing
    // group gives 0 even inside its range, because its points belong to no single test.
    const Case cases[] = {
        {"even split 30 over 7", TestGroup(evenSplit, 1, 7, 30), 0, {0, 4, 4, 4, 4, 4, 5, 5, 0}},
        {"even split 43 over 8",
         TestGroup(evenSplit, 11, 18, 43),
         10,
         {0, 5, 5, 5, 5, 5, 6, 6, 6, 0}},
        {"all or nothing", TestGroup(allOrNothing, 2, 3, 30), 1, {0, 0, 0, 0}},
        {"listed", TestGroup(listed, 3, 5, 10, " 10  -2 7 "), 2, {0, 10, -2, 7, 0}},
        {"refused list", TestGroup(listed, 3, 5, 10, "1 2"), 0, {0, 0, 0, 0, 0, 0}},
        {"listed single test", TestGroup(listed, 4, 4, 9, "9"), 3, {0, 0, 0}},
        {"unknown mode", TestGroup(7, 1, 4, 10), 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_EQ(c.group.testValue(c.fromTest + uint32_t(k)), c.values[k])
                << c.name << ", test " << c.fromTest + k;
        }
    }
}

TEST(Valuer, BrokenSetExitsWithoutReading) {
    // The groups cover tests 1 to 9 once each but are worth 90, so it is the sum and not the
    // coverage that breaks this set.
    const TestSet tests = makeSet(1, 60, {{allOrNothing, 1, 5, 50, 0}, {evenSplit, 6, 9, 40, 1}});
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(in && out);
    std::fputs("9 0 0 0", in);
    // A stream just written to must be repositioned before it is read. This also puts the position
    // at 0, so the ftell check below would notice any input consumed.
    std::rewind(in);
    EXPECT_EQ(runValuer(tests, in, out), 43);
    EXPECT_EQ(std::ftell(in), 0L);
    EXPECT_EQ(std::ftell(out), 0L);
    std::fclose(in);
    std::fclose(out);
}

}  // namespace
