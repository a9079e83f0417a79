// The verdict of an interactive pair from its two ends and their order, rule by rule.
#include "runner/pair_verdict.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

using runner::PairEnd;
using runner::PairFirst;
using runner::PairVerdict;

// Built on PairEnd's defaults: the start and the exit code are set here, and the helpers below add
// their signal or limit flag on top.
PairEnd exited(int code) {
    PairEnd end;
    end.run.started = true;
    end.run.exit_code = code;
    return end;
}
PairEnd killed(int signal) {
    // -1 is no status a process can exit with, so a killed side cannot pass for one that ended
    // with 0, 42 or 43.
    PairEnd end = exited(-1);
    end.run.signal = signal;
    return end;
}
// Ended by the runner for the pair's sake (a SIGKILL).
PairEnd endedByPair() {
    // The signal is the same SIGKILL as in the limit helpers below; the flag set next is what
    // tells this end from theirs.
    PairEnd end = killed(SIGKILL);
    end.ended_by_pair = true;
    return end;
}
PairEnd overCpu() {
    PairEnd end = killed(SIGKILL);
    end.run.cpu_exceeded = true;
    return end;
}
// The wall clock of this one side. The clock of the whole pair is Case's wall_exceeded, which no
// PairEnd holds.
PairEnd overWall() {
    PairEnd end = killed(SIGKILL);
    end.run.wall_exceeded = true;
    return end;
}
PairEnd overMemory() {
    PairEnd end = killed(SIGKILL);
    end.run.memory_exceeded = true;
    return end;
}
PairEnd overDisk() {
    // Exit code 0, unlike the other limits: with an interactor that exits 42, the disk flag alone
    // keeps this end from being accepted.
    PairEnd end = exited(0);
    end.run.disk_exceeded = true;
    return end;
}
PairEnd notStarted() {
    // Does not go through exited(), so started and the exit code keep their defaults and only the
    // error text is set.
    PairEnd end;
    end.run.error = "cannot run x: No such file or directory";
    return end;
}

struct Case {
    const char* name;
    // The interactor comes first in every row; swapping the two still compiles, as both have the
    // same type.
    PairEnd interactor, submission;
    PairFirst first;
    PairVerdict verdict;
    // Limits of the pair as a whole, false where a row leaves them out. They are filled by
    // position, so a row that sets output_exceeded has to spell out wall_exceeded too.
    bool wall_exceeded = false, output_exceeded = false;
};

TEST(PairVerdict, FollowsTheRulesOfWhoEndedFirstAndHow) {
    constexpr PairFirst I = PairFirst::interactor, S = PairFirst::submission;
    // Several rows differ in the order alone: exited(43) with killed(SIGABRT) is wrong_answer when
    // the interactor ended first (I), but run_error when the submission did (S).
    const Case cases[] = {
        {"accepted", exited(42), exited(0), S, PairVerdict::accepted},
        {"rejected once the submission ended", exited(43), exited(0), S, PairVerdict::wrong_answer},
        {"43, then the submission crashes", exited(43), killed(SIGABRT), I,
         PairVerdict::wrong_answer},
        {"43, then the runner ends the submission", exited(43), endedByPair(), I,
         PairVerdict::wrong_answer},
        // The interactor's rejection stands though the submission was over its time by then.
        {"43 first, the submission over its time", exited(43), overCpu(), I,
         PairVerdict::wrong_answer},
        {"the submission crashes, then 43", exited(43), killed(SIGABRT), S, PairVerdict::run_error},
        {"the submission exits 1, then 43", exited(43), exited(1), S, PairVerdict::run_error},
        {"42 while the submission runs, then it crashes", exited(42), killed(SIGSEGV), I,
         PairVerdict::run_error},
        {"42 while the submission runs, then it ends", exited(42), exited(0), I,
         PairVerdict::accepted},
        {"42 while the submission runs, then its time runs out", exited(42), overWall(), I,
         PairVerdict::time_limit},
        {"over its CPU time, the interactor ended with it", endedByPair(), overCpu(), S,
         PairVerdict::time_limit},
        {"over its memory, then 43", exited(43), overMemory(), S, PairVerdict::memory_limit},
        {"over its output cap", endedByPair(), killed(SIGKILL), S, PairVerdict::output_limit, false,
         true},
        {"over its folder's disk budget", exited(42), overDisk(), S, PairVerdict::output_limit},
        {"the interactor exits 0", exited(0), exited(0), S, PairVerdict::judge_error},
        {"the interactor fails after the submission crashed", exited(1), killed(SIGABRT), S,
         PairVerdict::judge_error},
        {"the interactor is killed by a signal", killed(SIGSEGV), endedByPair(), I,
         PairVerdict::judge_error},
        {"the interactor over its CPU time", overCpu(), endedByPair(), I, PairVerdict::judge_error},
        {"the interactor cannot start", notStarted(), notStarted(), I, PairVerdict::judge_error},
        {"the submission cannot start", endedByPair(), notStarted(), S, PairVerdict::run_error},
        {"the pair's wall clock ends a submission that runs", endedByPair(), endedByPair(), I,
         PairVerdict::time_limit, true},
        {"the pair's wall clock ends the interactor alone", endedByPair(), exited(0), S,
         PairVerdict::judge_error, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh outcome for each row, so that no flag carries over from the row before.
        runner::PairOutcome pair;
        pair.interactor = c.interactor;
        pair.submission = c.submission;
        pair.first = c.first;
        pair.wall_exceeded = c.wall_exceeded;
        pair.output_exceeded = c.output_exceeded;
        const runner::PairJudgement judged = runner::judgePair(pair);
        // Compared by name, so that a failure prints the two verdicts in words, with the judge's
        // reason after them.
        EXPECT_STREQ(runner::pairVerdictName(judged.verdict), runner::pairVerdictName(c.verdict))
            << judged.why;
        // Every verdict has to give a reason, accepted included.
        EXPECT_FALSE(judged.why.empty());
    }
}

}  // namespace
