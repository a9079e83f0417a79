// The twelve solvers together: the problem's own examples, random tests against models written
// from the definitions, and input outside the limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>

#include "tests/common/harness.h"
#include "tests/common/example.h"
#include "tests/common/solver_models.h"

using segtest::Segments;

namespace {

// solve_sweep_set is not in this list: reference() runs it as a second opinion, and the full-disk
// test adds it by hand. A solver added here also needs a Model in the random tests and the right
// limit in capacityOf().
const std::vector<std::string> all_solvers = {
    "solve_orders",       "solve_orders_alt",   "solve_sweep_list_a", "solve_sweep_list_b",
    "solve_sweep_list_c", "solve_sweep_list_d", "solve_sweep_list_e", "solve_sweep_list_f",
    "solve_shortest",     "solve_pairs",        "solve_triples",
};

// The whole standard error expected of a successful run. Only solve_sweep_list_a reports a count,
// and it does so even when the count is 0 ("0\n"); for the others the empty string means that any
// output fails the test.
std::string stepCountLine(const std::string& solver, int64_t steps) {
    return solver == "solve_sweep_list_a" ? std::to_string(steps) + "\n" : "";
}

// The answers of every solver, except those listed with answers of their own.
struct Example {
    const char* name;
    Segments segments;
    std::vector<int> answers;
    // Keyed by solver name. An entry replaces the whole answer list for that solver, not single
    // answers.
    std::map<std::string, std::vector<int>> exceptions;
};

TEST(Solvers, WriteTheFiveSegmentExampleExactly) {
    for (const segtest::ExampleRun& example : segtest::kExampleRuns) {
        harness::SolverRun run = harness::runSolver(example.solver, segtest::kExampleTest);
        EXPECT_EQ(run.status, 0) << example.solver;
        EXPECT_EQ(run.output, example.output) << example.solver;
        EXPECT_EQ(run.err, example.err) << example.solver;
    }
}

// In "shared ends count", segments 2 and 3 both lie in segment 1, so the common answers are 0, 1,
// 1. solve_sweep_list_c gives a contained segment its own number (0, 2, 3). solve_sweep_list_d
// does not count a container with the same right end, so segment 3, ending at 5 like segment 1,
// gets 0.
TEST(Solvers, AnswerTheProblemExamples) {
    const Example examples[] = {
        {"one segment", {{0, 1}}, {0}, {}},
        {"shared ends count",
         {{0, 5}, {0, 3}, {2, 5}},
         {0, 1, 1},
         {{"solve_sweep_list_c", {0, 2, 3}}, {"solve_sweep_list_d", {0, 1, 0}}}},
        {"chain on a common left end",
         {{0, 10}, {0, 8}, {0, 6}},
         {0, 1, 2},
         {{"solve_sweep_list_c", {0, 2, 3}}}},
        {"chain on a common right end",
         {{0, 10}, {2, 10}, {4, 10}},
         {0, 1, 2},
         {{"solve_sweep_list_c", {0, 2, 3}}, {"solve_sweep_list_d", {0, 0, 0}}}},
        // b: the front segment 2 closes, segment 3 opens in front of its stale node and names it.
        {"the full range contains everything",
         {{-1000000000, 1000000000}, {-5, 7}, {999999999, 1000000000}},
         {0, 1, 1},
         {{"solve_sweep_list_b", {0, 1, 2}},
          {"solve_sweep_list_c", {0, 2, 3}},
          {"solve_sweep_list_d", {0, 1, 0}}}},
        {"touching segments", {{0, 5}, {5, 9}}, {0, 0}, {}},
        // b: each segment opens after the front one has closed and names it.
        {"disjoint segments",
         {{-3, -1}, {0, 2}, {4, 9}},
         {0, 0, 0},
         {{"solve_sweep_list_b", {0, 1, 2}}}},
    };
    for (const Example& example : examples) {
        std::string input = segtest::testText(example.segments);
        for (const std::string& solver : all_solvers) {
            auto exception = example.exceptions.find(solver);
            const std::vector<int>& answers =
                exception == example.exceptions.end() ? example.answers : exception->second;
            harness::SolverRun run = harness::runSolver(solver, input);
            EXPECT_EQ(run.status, 0) << example.name << ": " << solver;
            // The expected text is built per solver because the layout of the answer file depends
            // on the solver as well as on the answers.
            EXPECT_EQ(run.output, segtest::answerFile(solver, answers))
                << example.name << ": " << solver;
            EXPECT_EQ(run.err, stepCountLine(solver, segtest::crossingSteps(example.segments)))
                << example.name << ": " << solver;
        }
    }
}

// A solver and the answers it must give, or an empty string when its answers are acceptable.
struct Model {
    const char* solver;
    // Gets the segments and the parsed 1-based answers. A returned text is the reason for
    // rejection and ends up in the failure message.
    std::function<std::string(const Segments&, const std::vector<int>&)> judge;
};

std::string sameAs(const std::vector<int>& got, const std::vector<int>& want) {
    return got == want ? "" : "expected " + segtest::onePerLine(want);
}

// Answers in range, one per segment: all the faulty builds with stale links promise.
std::string inRange(const Segments& s, const std::vector<int>& got) {
    // The size comes first because minimal() relies on it to index one answer per segment.
    if (got.size() != s.size()) return "one answer per segment expected";
    for (int a : got)
        if (a < 0 || a > static_cast<int>(s.size())) return "answer out of range";
    return "";
}

// Each answer a minimal container, or 0 exactly when there is none.
std::string minimal(const Segments& s, const std::vector<int>& got) {
    // Must precede the loop: it guarantees that got[i] exists and that got[i] - 1 is a valid index
    // into s.
    std::string range = inRange(s, got);
    if (!range.empty()) return range;
    for (size_t i = 0; i < s.size(); i++) {
        // Answers are 1-based and the model's indexes 0-based, hence the - 1. With {0,10}, {0,8},
        // {0,6}, answer 1 for the third segment is rejected because the second lies between them;
        // answer 2 passes.
        bool ok = got[i] == 0 ? !segtest::hasContainer(s, i)
                              : segtest::isMinimalContainer(s, i, got[i] - 1);
        if (!ok) return "segment " + std::to_string(i + 1) + ": no minimal container";
    }
    return "";
}

std::string reference(const Segments& s, const std::vector<int>& got) {
    // The reference sweep must agree too, answer for answer.
    harness::SolverRun run = harness::runSolver("solve_sweep_set", segtest::testText(s));
    // Checked before the model, so a disagreement between the two solvers is reported as such even
    // when got matches the model.
    if (segtest::parseAnswers(run.output) != got) return "differs from solve_sweep_set";
    return sameAs(got, segtest::rightmostAnswers(s));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in Model's namespace.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Model& model, std::ostream* os) { *os << model.solver; }

class RandomTests : public ::testing::TestWithParam<Model> {};

TEST_P(RandomTests, MatchTheModel) {
    const Model& model = GetParam();
    // Seeded anew in each parameterised test, so every solver gets the same 250 inputs and a
    // failure comes back on the next run.
    std::mt19937 gen(7301);
    for (int round = 0; round < 250; round++) {
        // Asks for 1 to 11 segments and a span of 2 to 8; round 10, for example, asks for 11
        // segments in span 5. As 11 and 7 share no factor, all 77 pairings come up at least three
        // times in 250 rounds.
        Segments segments = segtest::randomSegments(gen, 1 + round % 11, 2 + round % 7);
        std::string input = segtest::testText(segments);
        harness::SolverRun run = harness::runSolver(model.solver, input);
        ASSERT_EQ(run.status, 0) << input;
        std::vector<int> got = segtest::parseAnswers(run.output);
        // Writes the parsed answers out again and compares the bytes, so a wrong layout fails even
        // if its numbers can still be parsed.
        ASSERT_EQ(run.output, segtest::answerFile(model.solver, got)) << input;
        ASSERT_EQ(run.err, stepCountLine(model.solver, segtest::crossingSteps(segments))) << input;
        std::string verdict = model.judge(segments, got);
        ASSERT_EQ(verdict, "") << input << "got " << segtest::onePerLine(got);
    }
}

// The models differ in strictness: some fix every answer, solve_pairs may name any minimal
// container, and solve_sweep_list_b and solve_sweep_list_e only have to stay in range. The last
// argument names each test after its solver, so a solver can be listed only once and its name may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Solvers, RandomTests,
    ::testing::Values(Model{"solve_orders", reference}, Model{"solve_sweep_list_a", reference},
                      Model{"solve_sweep_list_f", reference},
                      Model{"solve_orders_alt",
                            [](const Segments& s, const std::vector<int>& got) {
                                return sameAs(got, segtest::leftmostAnswers(s));
                            }},
                      Model{"solve_shortest",
                            [](const Segments& s, const std::vector<int>& got) {
                                // Judging minimality first separates an answer that is no minimal
                                // container from one that merely breaks the solver's own choice
                                // among several.
                                std::string m = minimal(s, got);
                                return m.empty() ? sameAs(got, segtest::shortestAnswers(s)) : m;
                            }},
                      Model{"solve_pairs", minimal},
                      Model{"solve_triples",
                            [](const Segments& s, const std::vector<int>& got) {
                                std::string m = minimal(s, got);
                                return m.empty() ? sameAs(got, segtest::lowestMinimalAnswers(s))
                                                 : m;
                            }},
                      Model{"solve_sweep_list_c",
                            [](const Segments& s, const std::vector<int>& got) {
                                return sameAs(got, segtest::ownNumberAnswers(s));
                            }},
                      Model{"solve_sweep_list_d",
                            [](const Segments& s, const std::vector<int>& got) {
                                return sameAs(got, segtest::strictRightEndAnswers(s));
                            }},
                      Model{"solve_sweep_list_b", inRange}, Model{"solve_sweep_list_e", inRange}),
    [](const ::testing::TestParamInfo<Model>& info) { return std::string(info.param.solver); });

// A count below one is valid input, not an error: the run exits with 0, and the segment line after
// -7 gets no answer. has_output tells an empty answer file from one that was never written.
TEST(Solvers, CountBelowOneGivesAnEmptyAnswerFile) {
    for (const std::string& solver : all_solvers)
        for (const char* input : {"0\r\n", "-7\r\n1 2\r\n"}) {
            harness::SolverRun run = harness::runSolver(solver, input);
            EXPECT_EQ(run.status, 0) << solver << " " << input;
            EXPECT_TRUE(run.has_output) << solver << " " << input;
            EXPECT_EQ(run.output, "") << solver << " " << input;
            EXPECT_EQ(run.err, stepCountLine(solver, 0)) << solver << " " << input;
        }
}

// The largest count each solver accepts. The values must be exact, since the limits test expects
// this count to be taken and the next one refused: 100001 and 100002 for solve_orders.
// rfind(prefix, 0) == 0 means "starts with", so the first line covers solve_orders_alt too.
int capacityOf(const std::string& solver) {
    if (solver.rfind("solve_orders", 0) == 0) return 100001;
    if (solver.rfind("solve_sweep_list_", 0) == 0) return 131071;  // one pool node is the list head
    if (solver == "solve_shortest") return 100010;
    return 131072;
}

TEST(Solvers, InputOutsideTheLimitsFailsLoudly) {
    struct BadInput {
        const char* name;
        std::string input;
        // False runs the solver without a test file, which is a different case from an empty one.
        bool present;
        std::string err;  // the exact line, or empty to accept any one line
    };
    for (const std::string& solver : all_solvers) {
        std::string capacity = std::to_string(capacityOf(solver));
        std::string above = std::to_string(capacityOf(solver) + 1);
        // Built anew for each solver because two cases depend on its capacity. The count above
        // capacity is followed by a single segment, so the expected message appears only if the
        // count is refused before the segments run out.
        const BadInput cases[] = {
            {"missing test file", "", false, ""},
            {"empty test file", "", true, ""},
            // A count at capacity is taken, so the missing segments are what stops it.
            {"count at capacity", capacity + "\r\n", true,
             "bad input: fewer segments than announced\n"},
            {"count above capacity", above + "\r\n0 1\r\n", true,
             "bad input: more segments than this solver can hold\n"},
            {"fewer segments than announced", "3\r\n1 2\r\n3 4\r\n", true, ""},
            {"a missing right end", "1\r\n5\r\n", true, ""},
            {"not a number", "2\r\n1 x\r\n", true, ""},
        };
        for (const BadInput& c : cases) {
            harness::SolverRun run = harness::runSolver(solver, c.input, c.present);
            EXPECT_EQ(run.status, 1) << solver << ": " << c.name;
            // Has to stop the test here: for an empty text, find() returns npos and size() - 1
            // wraps to the same value, so the next check would pass.
            ASSERT_FALSE(run.err.empty()) << solver << ": " << c.name;
            // The first line end must also be the last character, which means exactly one complete
            // line.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1)
                << solver << ": " << c.name << ": one line";
            if (!c.err.empty()) {
                EXPECT_EQ(run.err, c.err) << solver << ": " << c.name;
            }
        }
    }
}

// A full disk (an answer file on /dev/full) fails with one line, never exits 0 with a truncated
// file.
TEST(Solvers, AnAnswerFileThatCannotBeWrittenFailsLoudly) {
    std::vector<std::string> solvers = all_solvers;
    solvers.push_back("solve_sweep_set");
    for (const std::string& solver : solvers) {
        const std::string work = harness::makeTempDir();
        harness::writeFile(work + "/segments.in", "1\r\n1 2\r\n");
        // /dev/full can be opened, but writing to it fails with "no space left", so the error
        // shows up only when the solver writes or flushes its answers.
        ASSERT_EQ(symlink("/dev/full", (work + "/segments.out").c_str()), 0);
        harness::Result run = harness::run(harness::bin(solver), {}, "", work);
        EXPECT_EQ(run.status, 1) << solver;
        // A single segment crosses nothing, so solve_sweep_list_a still prints "0\n" and the error
        // line follows it.
        EXPECT_EQ(run.err, stepCountLine(solver, 0) + "cannot write the answer file\n") << solver;
    }
}

// Segments the tests never hold: the answers are not fixed, but every solver ends normally with one
// answer in range per segment.
TEST(Solvers, IrregularSegmentsEndCleanly) {
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int. The
    // widest segment is 4294967295 long, more than 32-bit signed arithmetic can hold.
    const Segments irregular[] = {
        {{0, 9}, {1, 5}, {1, 5}, {2, 3}},  // a repeated segment
        {{5, 1}, {0, 10}, {2, 3}},         // right end left of the left end
        {{4, 4}, {0, 10}, {4, 4}},         // empty, and repeated
        {{-2147483647 - 1, 2147483647}, {0, 1}, {2147483647, -2147483647 - 1}},  // the widest ends
    };
    for (const Segments& s : irregular)
        for (const std::string& solver : all_solvers) {
            harness::SolverRun run = harness::runSolver(solver, segtest::testText(s));
            std::string context = solver + "\n" + segtest::testText(s);
            EXPECT_EQ(run.status, 0) << context;
            // Only the number of answers and their range are checked, and standard error is left
            // out, because the models' rules are not applied to such segments.
            EXPECT_EQ(inRange(s, segtest::parseAnswers(run.output)), "") << context;
        }
}

}  // namespace
