/*
 * Runs solve_sweep_set as a program and judges it by exit status, answer file and standard error.
 * Well-formed inputs are built as Segments and turned into text by testText, while malformed ones
 * are written as raw strings. Expected answers come from fixed tables or, for random inputs, from
 * referenceAnswers. An answer is the 1-based number of the shortest containing segment, or 0 if
 * there is none.
 */
#include <gtest/gtest.h>

#include "tests/common/harness.h"
#include "tests/common/segments.h"

using segtest::Segments;

namespace {

struct Case {
    const char* name;
    Segments segments;
    std::vector<int> answers;
};

TEST(SweepSet, AnswersTheExamples) {
    // Shared ends count as containment, so {0, 3} lies in {0, 5}. Where two containers are equally
    // long, as {2, 12} and {0, 10} around {3, 5}, the expected answer is 1.
    const Case cases[] = {
        {"one segment", {{0, 1}}, {0}},
        {"shared ends count", {{0, 5}, {0, 3}, {2, 5}}, {0, 1, 1}},
        {"chain on a common left end", {{0, 10}, {0, 8}, {0, 6}}, {0, 1, 2}},
        {"chain on a common right end", {{0, 10}, {2, 10}, {4, 10}}, {0, 1, 2}},
        {"equal right ends", {{0, 5}, {2, 5}, {3, 5}}, {0, 1, 2}},
        {"touching segments", {{0, 5}, {5, 9}}, {0, 0}},
        {"equally long crossing containers", {{2, 12}, {0, 10}, {3, 5}}, {0, 0, 1}},
        {"the full range",
         {{-1000000000, 1000000000}, {-5, 7}, {999999999, 1000000000}},
         {0, 1, 1}},
        {"disjoint", {{-3, -1}, {0, 2}, {4, 9}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        harness::SolverRun run =
            harness::runSolver("solve_sweep_set", segtest::testText(c.segments));
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.output, segtest::onePerLine(c.answers)) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

TEST(SweepSet, FollowsTheReferenceRuleOnRandomTests) {
    std::mt19937 gen(20261222);
    for (int round = 0; round < 300; round++) {
        // n runs through 1 to 12 and the last argument through 2 to 10. The two cycles realign
        // after 36 rounds, so 300 rounds meet each combination at least 8 times.
        int n = 1 + round % 12;
        Segments segments = segtest::randomSegments(gen, n, 2 + round % 9);
        harness::SolverRun run = harness::runSolver("solve_sweep_set", segtest::testText(segments));
        // The ASSERT forms end the test at the first mismatch, and the failing input is printed so
        // that it can be replayed.
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.output, segtest::onePerLine(segtest::referenceAnswers(segments)))
            << segtest::testText(segments);
    }
}

TEST(SweepSet, CountBelowOneGivesAnEmptyAnswerFile) {
    for (const char* input : {"0\r\n", "-7\r\n1 2\r\n"}) {
        harness::SolverRun run = harness::runSolver("solve_sweep_set", input);
        EXPECT_EQ(run.status, 0) << input;
        // An empty output string alone would not show whether the answer file was written, so its
        // presence is checked separately.
        EXPECT_TRUE(run.has_output) << input;
        EXPECT_EQ(run.output, "") << input;
    }
}

TEST(SweepSet, InputOutsideTheLimitsFailsLoudly) {
    struct BadInput {
        const char* name;
        std::string input;
        bool present;
    };
    // The first two cases have the same empty input and differ only in whether the test file
    // exists.
    const BadInput cases[] = {
        {"missing test file", "", false},
        {"empty test file", "", true},
        {"count above capacity", "131073\r\n", true},
        {"fewer segments than announced", "3\r\n1 2\r\n3 4\r\n", true},
        {"a missing right end", "1\r\n5\r\n", true},
        {"not a number", "2\r\n1 x\r\n", true},
    };
    for (const BadInput& c : cases) {
        harness::SolverRun run = harness::runSolver("solve_sweep_set", c.input, c.present);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_FALSE(run.err.empty()) << c.name;
        // The first newline must be the last character, which allows exactly one line. On an empty
        // string both sides would be npos and compare equal, so the check for non-empty text above
        // is needed too.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": one line on stderr";
    }
}

TEST(SweepSet, RepeatedSegmentEndsCleanly) {
    // The answers are unspecified here; what matters is a clean run with one answer per segment.
    harness::SolverRun run =
        harness::runSolver("solve_sweep_set", "4\r\n0 9\r\n1 5\r\n1 5\r\n2 3\r\n");
    EXPECT_EQ(run.status, 0);
    int lines = 0;
    // The comparison adds 1 for each newline, so an unterminated last line would not be counted.
    for (char c : run.output) lines += c == '\n';
    EXPECT_EQ(lines, 4);
}

}  // namespace
