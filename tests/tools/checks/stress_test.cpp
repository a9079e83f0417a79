// The stress check with stand-ins for the programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "tests/common/harness.h"
#include "tests/tools/checks/check_support.h"
#include "tests/tools/segments_problem.h"
#include "tools/checks/stress.h"

using namespace package_build;
using namespace check_support;

namespace {

// Stand-ins: the generator writes one-segment tests whose bytes name seed and file; "solve_good"
// gets OK everywhere, "solve_sweep_list_b" (a faulty build) WA from seed 2, "solve_bad" WA on
// one test of the small series, "solve_faulty_hidden" (a faulty build no test catches) OK, and
// "solve_slow" is judged on the small series only (files 12 to 19 end at 1012 to 1019).
TEST(Stress, JudgesNewSeedsAndReportsTheFirstFailureOfEachSolver) {
    TaskPool pool(4);
    // The group columns decide where a solver is judged and what counts as a surprise. solve_slow
    // is expected to pass groups 1 and 2 but not 3 and 4.
    const Manifest manifest = segments_problem::manifest(
        "solver group1 group2 group3 group4 score\n"
        "solve_good OK OK OK OK 100\n"
        "solve_sweep_list_b WA OK+WA OK+WA OK+WA 0\n"
        "solve_bad OK OK OK OK 100\n"
        "solve_faulty_hidden OK OK+WA WA OK+WA 0\n"
        "solve_slow OK OK TL TL 30\n");
    std::vector<std::vector<std::string>> generated;
    // The hooks are called from the pool's threads, so the shared list of calls needs a lock.
    std::mutex mutex;
    StressHooks hooks;
    hooks.generate = [&](const StressSeries& series, int seed, const std::string& folder) {
        // The arguments end with the seed, so args[4] is the seed used below.
        const std::vector<std::string> args = series.argsFor(series.first, seed);
        {
            std::lock_guard<std::mutex> lock(mutex);
            generated.push_back(args);
        }
        // The series that starts at 2 has "1" as its second argument and writes files 2 to 6; the
        // one that starts at 12 writes files 12 to 27.
        const int first = series.first, count = args[1] != "0" ? 5 : 16;
        // The left end is the seed and the right end 1000 plus the file's number: seed 3 and file
        // 4 give "3 1004". The judge can thus tell from the bytes alone which test it was given.
        for (int file = first; file < first + count; ++file)
            harness::writeFile(folder + "/" + std::to_string(file),
                               "1\r\n" + args[4] + " " + std::to_string(1000 + file) + "\r\n");
        return Refusal();
    };
    hooks.validate = [](const std::string& test) {
        return harness::readFile(test).rfind("1\r\n", 0) == 0 ? Refusal() : "not a test";
    };
    // The same fixed answer is written for each test. The judge reads it back, which fails if a
    // test is judged before its answer exists.
    hooks.answer = [](const std::string&, const std::string& answer) {
        harness::writeFile(answer, "0\n");
        return Refusal();
    };
    hooks.judge = [](const std::string& solver, const std::string& test,
                     const std::string& answer) {
        EXPECT_EQ(harness::readFile(answer), "0\n");
        const std::string bytes = harness::readFile(test);
        RunRecord record;
        record.verdict = Verdict::OK;
        // The segment's line starts with the seed, so the text is found for seed 1 only and the
        // verdict is WA from seed 2 on.
        if (solver == "solve_sweep_list_b" && bytes.find("\r\n1 ") == std::string::npos)
            record.verdict = Verdict::WA;
        if (solver == "solve_bad" && bytes == "1\r\n3 1004\r\n") record.verdict = Verdict::WA;
        // Right ends 1012 to 1019 contain " 101", while those of the small series, 1002 to 1006,
        // do not.
        if (solver == "solve_slow" && bytes.find(" 101") != std::string::npos)
            ADD_FAILURE() << "judged on a group it is not expected to pass";
        // Set for OK runs as well; the assertions below find it only where a run failed.
        record.message = "wrong answer";
        return record;
    };
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result = checkStress(3, stressSeriesOf(segments_problem::problem()), manifest,
                                           hooks, work, keep, pool);

    // The threads make the order of the calls vary, so the list is sorted first. The arguments are
    // compared as text, which puts "12" before "2".
    std::sort(generated.begin(), generated.end());
    EXPECT_EQ(generated, (std::vector<std::vector<std::string>>{{"12", "0", "1", "0", "1"},
                                                                {"12", "0", "1", "0", "2"},
                                                                {"12", "0", "1", "0", "3"},
                                                                {"2", "1", "0", "0", "1"},
                                                                {"2", "1", "0", "0", "2"},
                                                                {"2", "1", "0", "0", "3"}}));
    // The WA of solve_sweep_list_b is no problem, because a faulty build is meant to fail. What
    // remains is a solver that broke its expected OK and a faulty build that got through.
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0].what,
              "solve_bad: WA on generator 2 1 0 0 3 (file 4), seed 3 (wrong answer); kept as " +
                  keep + "/solve_bad-seed3-4.dat; the manifest expects OK on group 2");
    EXPECT_EQ(result.problems[0].reproduce, "generator 2 1 0 0 3 (file 4)");
    // The failing test must be kept with its exact bytes, in a file named by solver, seed and file
    // number.
    EXPECT_EQ(harness::readFile(keep + "/solve_bad-seed3-4.dat"), "1\r\n3 1004\r\n");
    EXPECT_EQ(result.problems[1].what,
              "solve_faulty_hidden is a faulty build, but no stress test of 3 seeds catches it");
    EXPECT_EQ(whats(result.warnings), std::vector<std::string>{});
    EXPECT_EQ(result.details.at("seeds"), 3);
    EXPECT_EQ(result.details.at("tests"), 39);
    const Json& solvers = result.details.at("submissions");
    EXPECT_EQ(result.details.at("solvers"), solvers);  // the key before "submissions"
    ASSERT_EQ(solvers.size(), 5u);
    // Records follow the manifest's order, so index 1 is its second solver. It has 39 runs, as
    // many as there are tests, so judging goes on after a failure. The failure reported is the
    // earliest by seed and file, seed 2 and file 2, whichever thread finishes first.
    EXPECT_EQ(solvers.at(1), (Json{{"solver", "solve_sweep_list_b"},
                                   {"submission", "solve_sweep_list_b"},
                                   {"faulty", true},
                                   {"runs", 39},
                                   {"first_failure",
                                    {{"seed", 2},
                                     {"series", "generator 2 1 0 0"},
                                     {"command", "generator 2 1 0 0 2 (file 2)"},
                                     {"verdict", "WA"},
                                     {"message", "wrong answer"},
                                     {"kept", keep + "/solve_sweep_list_b-seed2-2.dat"}}}}));
    // A solver that did not fail still has the key, with null as its value.
    EXPECT_TRUE(solvers.at(0).at("first_failure").is_null());
    EXPECT_NE(result.summary.find("39 new tests of 3 seeds"), std::string::npos) << result.summary;
    // Of the two faulty builds, solve_sweep_list_b is caught and solve_faulty_hidden is not.
    EXPECT_NE(result.summary.find("1 of 2 faulty builds caught"), std::string::npos)
        << result.summary;
}

}  // namespace
