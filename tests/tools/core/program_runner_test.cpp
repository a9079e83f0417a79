// The seam's pairs: the build's runner runs one for real as the runner does, and a stage's test
// scripts one instead (multi-pass feedback included) without starting a process.
#include "tools/core/program_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runner/pair_verdict.h"
#include "tests/common/harness.h"
#include "tests/tools/stages/scripted_runner.h"

namespace {

using package_build::PairCall;
using package_build::ProgramCall;

// Lays out a game in the folder and returns the call that plays it. The submission's mode decides
// whether it wins or loses. The folder must exist already.
PairCall guessingGame(const std::string& folder, const std::string& submission_mode) {
    const std::string feedback = folder + "/feedback/";
    // The results of mkdir are not looked at, so a second game in the same folder reuses the
    // directories of the first.
    mkdir(feedback.c_str(), 0755);
    mkdir((folder + "/interactor").c_str(), 0755);
    mkdir((folder + "/submission").c_str(), 0755);
    harness::writeFile(folder + "/test.in", "537\n");
    harness::writeFile(folder + "/test.ans", "537\n");
    PairCall call;
    // The feedback folder is argument 3 and ends in a slash. The scripted pair below relies on
    // both when it appends a file name to it.
    call.interactor.argv = {GUESS_INTERACTOR, folder + "/test.in", folder + "/test.ans", feedback};
    call.interactor.folder = folder + "/interactor";
    call.submission.argv = {GUESS_SUBMISSION, submission_mode};
    call.submission.folder = folder + "/submission";
    // Pointers, so that the limits and the launcher are set in the call itself and not in copies
    // of its sides.
    for (ProgramCall* side : {&call.interactor, &call.submission}) {
        side->limits.cpu_seconds = 2;
        side->limits.wall_seconds = 10;
        side->isolation.launcher = harness::bin("run_launcher");
    }
    call.limits.wall_seconds = 20;
    return call;
}

TEST(ProgramRunner, TheBuildsRunnerRunsAPairAsTheRunnerDoes) {
    const std::string folder = harness::makeTempDir();
    const package_build::SandboxRunner runner;
    for (const char* mode : {"win", "lose"}) {
        SCOPED_TRACE(mode);
        const runner::PairOutcome pair = runner.runPair(guessingGame(folder, mode));
        const runner::PairJudgement judged = runner::judgePair(pair);
        EXPECT_STREQ(runner::pairVerdictName(judged.verdict), *mode == 'w' ? "AC" : "WA")
            << judged.why;
        // Time spent and bytes sent show that two processes really ran and talked to each other.
        EXPECT_GT(pair.interactor.wall_seconds, 0);
        EXPECT_GT(pair.submission.bytes_sent, 0u);
    }
}

TEST(ProgramRunner, AScriptedPairAnswersByItsSubmissionAndWritesWhatTheInteractorWould) {
    const std::string folder = harness::makeTempDir();
    scripted::Runner runner;
    // The script is registered under the submission's program path and is chosen when a pair with
    // that path is run.
    runner.onPair(GUESS_SUBMISSION, [](const PairCall& call) {
        scripted::writeFile(call.interactor.argv.at(3) + "nextpass.in", "512\n");
        // Exit code 42 from the interactor, with a submission that ends with 0, is what judgePair
        // reads as accepted.
        return scripted::pairEnded(scripted::sideEnd(scripted::exited(42)),
                                   scripted::sideEnd(scripted::exited(0)),
                                   runner::PairFirst::submission);
    });
    // Made before the pair runs, because this creates the feedback folder that the script writes
    // into.
    const PairCall call = guessingGame(folder, "win");
    const runner::PairOutcome pair = runner.runPair(call);
    EXPECT_EQ(runner::judgePair(pair).verdict, runner::PairVerdict::accepted);
    EXPECT_EQ(harness::readFile(folder + "/feedback/nextpass.in"), "512\n");
    ASSERT_EQ(runner.pairCalls().size(), 1u);
    EXPECT_EQ(runner.pairCalls()[0].submission.argv, call.submission.argv);
    // A pair whose submission has no script comes back as an outcome that is judged a judge_error,
    // so a forgotten script cannot pass for a verdict on the submission.
    PairCall unknown = call;
    unknown.submission.argv = {"/nowhere/submission"};
    EXPECT_EQ(runner::judgePair(runner.runPair(unknown)).verdict, runner::PairVerdict::judge_error);
}

}  // namespace
