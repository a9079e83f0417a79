// The six linked-list sweep builds: the consistent ones, the faulty ones, the step count.
#include <gtest/gtest.h>

#include "tests/common/harness.h"
#include "tests/common/solver_models.h"

using segtest::Segments;

namespace {

// The builds are expected to disagree on some inputs, so each has its own answer list with one
// entry per segment. For the common right end, build c must give 0 2 3 and build d 0 0 0, while a,
// b and e give 0 1 2.
struct Case {
    const char* name;
    Segments segments;
    std::vector<int> a, b, c, d, e;  // build f writes build a's answers, blank-joined
    int steps;                       // build a's count on standard error
};

TEST(SweepList, AnswerTheExamples) {
    const Case cases[] = {
        {"a common right end",
         {{0, 10}, {2, 10}, {4, 10}},
         {0, 1, 2},
         {0, 1, 2},
         {0, 2, 3},
         {0, 0, 0},
         {0, 1, 2},
         0},
        {"a common left end",
         {{0, 10}, {0, 8}, {0, 6}},
         {0, 1, 2},
         {0, 1, 2},
         {0, 2, 3},
         {0, 1, 2},
         {0, 1, 2},
         0},
        {"shared ends",
         {{0, 5}, {0, 3}, {2, 5}},
         {0, 1, 1},
         {0, 1, 1},
         {0, 2, 3},
         {0, 1, 0},
         {0, 1, 1},
         1},
        {"touching segments", {{0, 5}, {5, 9}}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 1},
        {"four mutually crossing segments",
         {{0, 10}, {1, 11}, {2, 12}, {3, 13}},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         6},
        {"a single segment", {{0, 1}}, {0}, {0}, {0}, {0}, {0}, 0},
    };
    for (const Case& c : cases) {
        std::string input = segtest::testText(c.segments);
        // Build f is held to build a's list; only the layout that answerFile produces for its name
        // may differ.
        const std::pair<const char*, std::vector<int>> runs[] = {
            {"solve_sweep_list_a", c.a}, {"solve_sweep_list_b", c.b}, {"solve_sweep_list_c", c.c},
            {"solve_sweep_list_d", c.d}, {"solve_sweep_list_e", c.e}, {"solve_sweep_list_f", c.a}};
        for (const auto& [solver, answers] : runs) {
            harness::SolverRun run = harness::runSolver(solver, input);
            EXPECT_EQ(run.status, 0) << c.name << ": " << solver;
            EXPECT_EQ(run.output, segtest::answerFile(solver, answers)) << c.name << ": " << solver;
            // Wrapping the literal in std::string makes == compare characters, where two char
            // pointers would compare addresses. Builds b to f must leave standard error empty.
            bool counts = solver == std::string("solve_sweep_list_a");
            std::string err = counts ? std::to_string(c.steps) + "\n" : "";
            EXPECT_EQ(run.err, err) << c.name << ": " << solver;
        }
    }
}

TEST(SweepList, StepCountWrapsToA32BitSignedValue) {
    // 65537 segments that each cross all later ones: 65537 * 65536 / 2 = 2147516416 steps, which
    // is 2^32 - 2147450880.
    const int n = 65537;
    Segments crossing;
    // Segment i is [i, i + n]. The last left end, 65536, lies below the first right end, 65537, so
    // each pair overlaps, and since both ends grow with i no segment contains another: the answers
    // are zeros. One segment fewer would give 65536 * 65535 / 2 = 2147450880 steps, which still
    // fits a signed 32-bit value.
    for (int i = 0; i < n; i++) crossing.push_back({i, i + n});
    harness::SolverRun run = harness::runSolver("solve_sweep_list_a", segtest::testText(crossing));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "-2147450880\n");
    EXPECT_EQ(run.output, segtest::onePerLine(std::vector<int>(n, 0)));
}

}  // namespace
