#include "tools/stages/submission_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/tools/stages/scripted_runner.h"
#include "tools/core/error.h"

namespace fs = std::filesystem;
using namespace package_build;

namespace {

const std::string kSolution = "/fake/accepted-sol";
const std::string kChecker = "/fake/checker";

// A submission's runs in a fresh work folder, with the scripted runner behind them.
struct Runs {
    explicit Runs(Io io = {}) : work(harness::makeTempDir()) {
        programs.add("accepted/sol", kSolution);
        programs.add("checker", kChecker);
        test = work / "001.dat";
        answer = work / "001.ans";
        harness::writeFile(test.string(), "1\r\n2 3\r\n");
        harness::writeFile(answer.string(), "3\n");
        runner::Limits limits;
        limits.cpu_seconds = 1;
        limits.file_bytes = 1 << 20;
        runs = std::make_unique<SubmissionRuns>(programs, SubmissionRuns::Files{io, "accepted/sol"},
                                                work, limits, limits, runner::Isolation{}, runner);
    }
    ~Runs() { fs::remove_all(work); }
    RunRecord judge() { return runs->runAndJudge("accepted/sol", test, answer, "test 1", false); }

    fs::path work, test, answer;
    Programs programs;
    scripted::Runner runner;
    std::unique_ptr<SubmissionRuns> runs;
};

// The verdict of a run from its end alone, or from the checker's exit code on its output, with
// the message each gives; the checker is asked only about an output that ended well.
TEST(SubmissionRuns, EachEndOfARunGetsItsVerdict) {
    struct Case {
        const char* what;
        ProgramOutcome run;
        int checker_exit;  // -1: the checker must not be asked
        Verdict verdict;
        std::string message;
    };
    const Case cases[] = {
        {"over the CPU limit", scripted::timedOut(1.01), -1, Verdict::TL,
         "CPU time over the limit"},
        {"over the memory budget", scripted::memorySpent(), -1, Verdict::ML,
         "memory over the limit"},
        {"a crash", scripted::killed(11), -1, Verdict::RE, "killed by signal 11"},
        {"a non-zero exit", scripted::exited(1, "", "boom\n"), -1, Verdict::RE,
         "exit code 1: boom"},
        {"an answer the checker takes", scripted::exited(0), 0, Verdict::OK, "ok 3"},
        {"a wrong answer", scripted::exited(0), 1, Verdict::WA, "ok 3"},
        {"a wrong format", scripted::exited(0), 2, Verdict::PE, "ok 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runs t;
        t.runner.writes(kSolution, "3\n", c.run);
        t.runner.on(kChecker, [&](const ProgramCall& call) {
            // The pristine test, the output taken out of the run's folder, the answer.
            EXPECT_EQ(call.argv.at(1), t.test.string());
            EXPECT_EQ(harness::readFile(call.argv.at(2)), "3\n");
            EXPECT_EQ(call.argv.at(3), t.answer.string());
            return scripted::exited(c.checker_exit, "", "ok 3\n");
        });
        const RunRecord record = t.judge();
        EXPECT_EQ(record.verdict, c.verdict);
        EXPECT_EQ(record.message, c.message);
        EXPECT_EQ(t.runner.callsOf(kChecker).size(), c.checker_exit < 0 ? 0u : 1u);
        // The submission read the test on its standard input as a copy that the runner makes
        // inside the run's own folder, and nothing else.
        const std::vector<ProgramCall> calls = t.runner.callsOf(kSolution);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].argv.size(), 1u);
        EXPECT_EQ(calls[0].streams.stdin_path, t.test.string());
        EXPECT_TRUE(calls[0].streams.streams_in_folder);
        EXPECT_EQ(calls[0].limits.cpu_seconds, 1);
    }
}

// An output file that is not a regular file is refused: PE with why, and no checker asked.
TEST(SubmissionRuns, ARefusedOutputIsAPresentationErrorWithoutTheChecker) {
    Io io;
    io.output = "segments.out";
    Runs t(io);
    t.runner.on(kSolution, [](const ProgramCall& call) {
        fs::create_directory(call.folder / "segments.out");
        return scripted::exited(0);
    });
    const RunRecord record = t.judge();
    EXPECT_EQ(record.verdict, Verdict::PE);
    EXPECT_NE(record.message.find("segments.out"), std::string::npos) << record.message;
    EXPECT_TRUE(t.runner.callsOf(kChecker).empty());

    // And the reference submission's answer is refused with the same reason.
    const Refusal refused = t.runs->writeAnswer(t.test, t.work / "answer", "1");
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, record.message);
}

// A checker that cannot judge (exit 3: the jury's side is wrong) stops the build, naming the
// test and the submission.
TEST(SubmissionRuns, ACheckerThatFailsStopsTheBuild) {
    Runs t;
    t.runner.writes(kSolution, "3\n", scripted::exited(0));
    t.runner.on(kChecker, [](const ProgramCall&) {
        return scripted::exited(3, "", "FAIL the answer file is wrong\n");
    });
    try {
        t.judge();
        ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "checker failed on test 1 judging accepted/sol: exit code 3: FAIL the "
                     "answer file is wrong");
    }
}

// The reference answer is the reference submission's output, and a run that ends badly gives
// the reason instead.
TEST(SubmissionRuns, TheReferenceAnswerOrWhyThereIsNone) {
    Runs t;
    t.runner.writes(kSolution, "3\n", scripted::exited(0));
    EXPECT_EQ(t.runs->writeAnswer(t.test, t.work / "written.ans", "1"), std::nullopt);
    EXPECT_EQ(harness::readFile((t.work / "written.ans").string()), "3\n");
    t.runner.writes(kSolution, "", scripted::timedOut(1.2));
    EXPECT_EQ(t.runs->writeAnswer(t.test, t.work / "late.ans", "2"),
              Refusal("CPU time over the limit"));
}

}  // namespace
