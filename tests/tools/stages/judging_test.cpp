/*
 * Judges a two-test problem with two submissions through judgePackage, with a scripted runner
 * answering every call, to pin the order of judging and exports. The step that writes the exports
 * blocks until both runs of the wrong submission have ended, so those runs certainly come before
 * the exports. It also notes how many calls the runner has recorded by then, and no checker's call
 * may have a lower index in the log. Scores, verdicts and call counts then show that the waiting
 * runs were judged with the exports and not run again.
 */
#include "tools/stages/judging.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/tools/stages/scripted_runner.h"
#include "tools/exports/cms.h"

namespace fs = std::filesystem;
using namespace package_build;

namespace {

// The scripted runner finds its rule by argv[0], so these strings must equal the paths the judging
// calls. The export ones extend the folders that write_exports returns below.
const std::string kReference = "/fake/sol", kWrong = "/fake/other", kChecker = "/fake/checker";
const std::string kEjudgeChecker = "/exports/ejudge/checker", kValuer = "/exports/ejudge/valuer",
                  kCmsChecker = "/exports/cms/check/checker";

SubmissionExpectation expecting(const std::string& name, Verdict verdict, int score) {
    SubmissionExpectation expected;
    expected.name = name;
    expected.groups = {GroupExpectation{{verdict}, {}}};
    expected.scores = {score};
    return expected;
}

// Runs that end before the exports are written wait, out of the jobs, and are judged, with the
// exports too, once they are: no run is judged without them, and none is run twice.
TEST(Judging, RunsThatEndBeforeTheExportsAreJudgedWithThemWhenTheyArrive) {
    const fs::path folder = harness::makeTempDir();
    Problem problem;
    problem.tests = {{1, "test 1", "a", 0}, {2, "test 2", "b", 0}};
    // The one group spans tests 1 to 2 for 100 points, so the two submissions should score 100 and
    // 0.
    problem.groups = {{"all", 1, 2, 100, ProblemGroup::Scoring::all, {}}};
    problem.expected.submissions = {expecting("accepted/sol", Verdict::OK, 100),
                                    expecting("wrong/other", Verdict::WA, 0)};
    Workspace workspace(folder / "package");
    std::vector<TestRecord> tests(2);
    for (int test = 1; test <= 2; ++test) {
        harness::writeFile(workspace.test(test).string(), std::to_string(test) + "\n");
        tests[test - 1].number = test;
    }

    scripted::Runner runner;
    // Guards wrong_runs_ended. The runner releases its own lock before it calls a rule, so two
    // runs may be in this rule at once.
    std::mutex mutex;
    std::condition_variable ended;
    int wrong_runs_ended = 0;
    runner.writes(kReference, "right\n", scripted::exited(0));
    runner.on(kWrong, [&](const ProgramCall& call) {
        scripted::writeFile(call.streams.stdout_path, "wrong\n");
        std::lock_guard<std::mutex> lock(mutex);
        ++wrong_runs_ended;
        ended.notify_all();
        return scripted::exited(0);
    });
    // Each checker by its own protocol: the package's and ejudge's read the output second and
    // exit 0 or 1; CMS's reads it third and prints its outcome.
    auto right = [](const std::string& output) { return scripted::readFile(output) == "right\n"; };
    // The rule captures by reference but uses only right, which outlives the loop; checker must
    // not be used inside it.
    for (const std::string& checker : {kChecker, kEjudgeChecker})
        runner.on(checker, [&](const ProgramCall& call) {
            return scripted::exited(right(call.argv.at(2)) ? 0 : 1, "", "said\n");
        });
    runner.on(kCmsChecker, [&](const ProgramCall& call) {
        return scripted::exited(0, right(call.argv.at(3)) ? "1\n" : "0\n", "fine\n");
    });
    runner.on(kValuer, [](const ProgramCall& call) {
        // Both tests accepted give a count of 2 and two lines of zeros, worth 100; other input
        // scores 0.
        const std::string statuses = scripted::readFile(call.streams.stdin_path);
        return scripted::exited(0, statuses == "2\n0 0 0\n0 0 0\n" ? "100" : "0");
    });

    Programs programs;
    programs.add("accepted/sol", kReference);
    programs.add("wrong/other", kWrong);
    programs.add("checker", kChecker);
    runner::Limits limits;
    limits.cpu_seconds = 1;
    SubmissionRuns runs(programs, {Io{}, "accepted/sol"}, workspace.work(), limits, limits, {},
                        runner);

    size_t calls_before_exports = 0;
    JudgingSteps steps;
    steps.write_exports = [&] {
        // Not before both runs of the other submission have ended.
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers runs that ended before the wait began. If runs were held back
        // for the exports, the timeout would report it instead of hanging the test.
        EXPECT_TRUE(
            ended.wait_for(lock, std::chrono::seconds(20), [&] { return wrong_runs_ended == 2; }));
        // With a count of 4 here, for example, a checker at index 3 was called too early, while
        // one at index 4 was not.
        calls_before_exports = runner.calls().size();
        package_export::Exports exports;
        exports.ejudge_problem = "/exports/ejudge";
        exports.cms = "/exports/cms";
        exports.groups = package_export::groupMinOf(problem.groups);
        return exports;
    };
    steps.check_tests = [](TaskPool&) { return std::vector<ReportSection>(); };
    Progress progress(false);
    const Judging judging = judgePackage(problem, tests, workspace, runs, steps, 2, progress);

    ASSERT_EQ(judging.submissions.size(), 2u);
    for (const SubmissionResult& result : judging.submissions) {
        SCOPED_TRACE(result.expected->name);
        EXPECT_TRUE(result.matches());
        for (const RunRecord& run : result.runs) EXPECT_TRUE(run.exported.has_value());
        EXPECT_EQ(result.ejudge_score, result.score);
        EXPECT_EQ(result.cms_score, result.score);
    }
    EXPECT_EQ(judging.submissions[1].score, 0);
    EXPECT_EQ(judging.submissions[1].runs[0].verdict, Verdict::WA);
    // Each submission ran once a test (the reference's answer runs are its judged runs), and
    // every checker judged after the exports were there.
    EXPECT_EQ(runner.callsOf(kReference).size(), 2u);
    // Two tests make two runs; a third would mean that a waiting run was started again.
    EXPECT_EQ(runner.callsOf(kWrong).size(), 2u);
    const std::vector<ProgramCall> calls = runner.calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string& program = calls[i].argv.at(0);
        if (program == kChecker || program == kEjudgeChecker || program == kCmsChecker) {
            EXPECT_GE(i, calls_before_exports) << program;
        }
    }
    // Two submissions on two tests give four outputs, each judged once by the package's checker.
    EXPECT_EQ(runner.callsOf(kChecker).size(), 4u);
    fs::remove_all(folder);
}

}  // namespace
