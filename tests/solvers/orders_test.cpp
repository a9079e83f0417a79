// The two-order solvers: the reference rule and the leftmost minimal container.
#include <gtest/gtest.h>

#include "tests/common/harness.h"
#include "tests/common/segments.h"

using segtest::Segments;

namespace {

struct Case {
    const char* name;
    Segments segments;
    std::vector<int> orders;  // solve_orders
    std::vector<int> alt;     // solve_orders_alt
};

TEST(Orders, AnswerTheExamples) {
    const Case cases[] = {
        {"one segment, no neighbour in either order", {{0, 1}}, {0}, {0}},
        {"containers sharing the right end", {{0, 5}, {2, 5}, {3, 5}}, {0, 1, 2}, {0, 1, 2}},
        {"containers sharing the left end", {{0, 10}, {0, 8}, {0, 6}}, {0, 1, 2}, {0, 1, 2}},
        {"equally long crossing containers", {{2, 12}, {0, 10}, {3, 5}}, {0, 0, 1}, {0, 0, 2}},
        // Three crossing minimal containers of segment 5; a match must dismiss only what lies
        // left of it, so the third still matches after the second.
        {"three crossing minimal containers",
         {{0, 10}, {1, 11}, {2, 12}, {0, 20}, {3, 9}},
         {4, 4, 4, 0, 3},
         {4, 4, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        std::string input = segtest::testText(c.segments);
        for (const char* solver : {"solve_orders", "solve_orders_alt"}) {
            harness::SolverRun run = harness::runSolver(solver, input);
            EXPECT_EQ(run.status, 0) << c.name << ": " << solver;
            const std::vector<int>& answers =
                solver == std::string("solve_orders") ? c.orders : c.alt;
            EXPECT_EQ(run.output, segtest::onePerLine(answers)) << c.name << ": " << solver;
            EXPECT_EQ(run.err, "") << c.name << ": " << solver;
        }
    }
}

}  // namespace
