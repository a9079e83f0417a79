// The time margins of the runs of fixed groups.
#include <gtest/gtest.h>

#include "tests/common/harness.h"
#include "tools/checks/time_margins.h"
#include "tests/tools/segments_problem.h"

using namespace package_build;

namespace {

// A manifest that fixes OK everywhere but group 3, which allows a time-out.
const Manifest& marginManifest() {
    // The static local is built at the first call and shared after that. Rows keep their order
    // here: the tests take submissions[0] as solve_fast and submissions[1] as solve_slow.
    static const Manifest manifest = segments_problem::manifest(
        "solver group1 group2 group3 group4 score\n"
        "solve_fast OK OK OK OK 100\n"
        "solve_slow OK OK OK+TL? TL 60|30\n");
    return manifest;
}

// Builds the result of a submission over the 35 tests without running anything. timed_out is the
// first test that times out, and all later ones do too: 28 makes tests 28 to 35, eight runs, TL at
// 1.01 s. The rest are OK at 0.01 s.
SubmissionResult resultWith(const SubmissionExpectation& expected,
                            std::vector<std::pair<int, double>> times, int timed_out = 0) {
    std::vector<RunRecord> runs(35);
    for (int t = 0; t < 35; ++t) {
        runs[t].test = t + 1;
        // The second half of the condition keeps the default 0 from matching, since every test
        // number is at least 0.
        runs[t].verdict = t + 1 >= timed_out && timed_out ? Verdict::TL : Verdict::OK;
        runs[t].cpu_seconds = runs[t].verdict == Verdict::TL ? 1.01 : 0.01;
    }
    // Applied last, so a listed time replaces the default one while the verdict stays. Tests count
    // from 1, the vector from 0.
    for (const auto& [test, seconds] : times) runs[test - 1].cpu_seconds = seconds;
    return summarize(expected, runs, 100, segments_problem::groups());
}

TEST(TimeMargins, ARunNearTheLimitOfAFixedGroupIsAWarning) {
    TaskPool pool(4);
    const Manifest& manifest = marginManifest();
    const std::vector<SubmissionResult> results = {
        resultWith(manifest.submissions[0], {{12, 0.5}, {30, 0.2}}),
        // 0.8 s in group 3, where the manifest allows TL: no warning; the time-outs of group 4
        // are stopped at the limit.
        resultWith(manifest.submissions[1], {{20, 0.8}}, 28),
    };
    // Three times 0.5 s is over the 1 s limit, so test 12 is reported; three times the 0.2 s of
    // test 30 is not.
    const CheckResult result = checkTimeMargins(
        results, 1.0,
        [](const std::string& solver, int test) { return solver + " on " + std::to_string(test); });
    EXPECT_TRUE(result.passed());
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].what,
              "sensitive to the time limit: solve_fast on test 12 took 0.50 s of the 1.00 s limit, "
              "where the manifest fixes OK for group 3");
    EXPECT_EQ(result.warnings[0].reproduce, "solve_fast on 12");
    EXPECT_NE(result.summary.find("8 stopped at the limit"), std::string::npos) << result.summary;
    EXPECT_NE(result.summary.find(
                  "slowest accepted run solve_fast on test 12 0.50 s, three times over it: 1.50 s"),
              std::string::npos)
        << result.summary;
    // The 54 fixed runs are all 35 of solve_fast and 1 + 10 + 8 of solve_slow, whose 16 runs in
    // group 3 are left out. The suggested 1.5 s is 3 * 0.5 s, and a limit of exactly that gives no
    // warning below.
    EXPECT_EQ(result.details, (Json{{"factor", 3},
                                    {"fixed_runs", 54},
                                    {"stopped_at_limit", 8},
                                    {"stopped_measured", false},
                                    {"slowest_accepted",
                                     {{"solver", "solve_fast"},
                                      {"submission", "solve_fast"},
                                      {"test", 12},
                                      {"cpu_seconds", 0.5}}},
                                    {"suggested_limit_seconds", 1.5}}));

    // The same run at a limit three times higher is safe.
    EXPECT_TRUE(checkTimeMargins(results, 1.5, [](const std::string&, int) {
                    return "";
                }).warnings.empty());

    // Run again under three times the limit, a time-out of test 31 finishes in 2 s: too close.
    std::vector<std::string> rerun;
    // The check is given a pool for the reruns, so the callback may be entered from several
    // threads at once.
    std::mutex mutex;
    const CheckResult measured = checkTimeMargins(
        results, 1.0, [](const std::string&, int) { return std::string("again"); },
        [&](const std::string& solver, int test) {
            std::lock_guard<std::mutex> lock(mutex);
            rerun.push_back(solver + " " + std::to_string(test));
            // 3.5 s lies beyond three times the limit, so those runs count as not finished; 2.0 s
            // lies within it.
            return test == 31 ? 2.0 : 3.5;
        },
        &pool);
    EXPECT_EQ(rerun.size(), 8u);
    // The first warning is still the one about solve_fast on test 12; the rerun adds the second.
    ASSERT_EQ(measured.warnings.size(), 2u);
    EXPECT_EQ(measured.warnings[1].what,
              "sensitive to the time limit: solve_slow on test 31 needs 2.00 s, less than three "
              "times the 1.00 s limit, where the manifest fixes TL for group 4");
    EXPECT_NE(measured.summary.find("8 stopped at the limit, run again under three times it: 1 "
                                    "finished there"),
              std::string::npos)
        << measured.summary;
}

}  // namespace
