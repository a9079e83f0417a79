// The brute-force solvers and their own choices among several minimal containers.
#include <gtest/gtest.h>

#include "tests/common/harness.h"
#include "tests/common/solver_models.h"

using segtest::Segments;

namespace {

struct Case {
    const char* name;
    Segments segments;
    std::vector<int> shortest, pairs, triples;
};

TEST(BruteForce, AnswerTheExamples) {
    const Case cases[] = {
        {"equally long containers: the lower index",
         {{0, 10}, {2, 12}, {3, 5}},
         {0, 0, 1},
         {0, 0, 1},
         {0, 0, 1}},
        // Pairs starts its chain at segment 1 and moves inward to segment 4; triples rejects
        // segment 1 and takes 2; shortest finds 2 and 4 equally short and takes 2.
        {"the nesting chain",
         {{-2, 4}, {1, 6}, {2, 3}, {-1, 4}},
         {0, 0, 2, 1},
         {0, 0, 4, 1},
         {0, 0, 2, 1}},
        {"between through shared left ends",
         {{0, 10}, {0, 5}, {0, 3}},
         {0, 1, 2},
         {0, 1, 2},
         {0, 1, 2}},
        // Lengths up to 2000000000 still compare by size.
        {"the longest segment",
         {{-1000000000, 1000000000}, {-1000000000, 0}, {-5, -1}},
         {0, 1, 2},
         {0, 1, 2},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::string input = segtest::testText(c.segments);
        const std::pair<const char*, std::vector<int>> runs[] = {
            {"solve_shortest", c.shortest}, {"solve_pairs", c.pairs}, {"solve_triples", c.triples}};
        for (const auto& [solver, answers] : runs) {
            harness::SolverRun run = harness::runSolver(solver, input);
            EXPECT_EQ(run.status, 0) << c.name << ": " << solver;
            EXPECT_EQ(run.output, segtest::answerFile(solver, answers)) << c.name << ": " << solver;
            EXPECT_EQ(run.err, "") << c.name << ": " << solver;
        }
    }
}

}  // namespace
