// How a run's end and the checker's exit code become a verdict, and the verdicts' names.
#include "tools/core/verdict.h"

#include <gtest/gtest.h>
#include <signal.h>

using namespace package_build;
using runner::RunOutcome;

namespace {

// The defaults describe a run that started and ended by itself within its limits. The cases pass
// -1 as the exit code where a signal ended the run or it did not start.
RunOutcome ended(int exit_code, int signal = 0, bool cpu = false, bool wall = false,
                 bool started = true) {
    RunOutcome run;
    run.started = started;
    run.exit_code = exit_code;
    run.signal = signal;
    run.cpu_exceeded = cpu;
    run.wall_exceeded = wall;
    return run;
}

// Works on its own copy of the run, so it can wrap a call of ended() and add the two budget flags
// to whatever that one set.
RunOutcome overBudget(RunOutcome run, bool memory, bool disk) {
    run.memory_exceeded = memory;
    run.disk_exceeded = disk;
    return run;
}

TEST(Verdicts, RunEndDecidesBeforeTheChecker) {
    struct Case {
        const char* name;
        RunOutcome run;
        std::optional<Verdict> verdict;
    };
    // An empty verdict means that the run's end leaves the decision to the checker. The mixed
    // cases fix the order: time goes before memory, memory before a full folder, and each of them
    // before the exit code. So exit code 0 over the CPU limit is TL, and exit code 1 with both
    // budgets exceeded is ML.
    const Case cases[] = {
        {"clean exit: the checker decides", ended(0), std::nullopt},
        {"non-zero exit", ended(1), Verdict::RE},
        {"signal", ended(-1, SIGSEGV), Verdict::RE},
        {"not started", ended(-1, 0, false, false, false), Verdict::RE},
        {"over the CPU limit, killed", ended(-1, SIGKILL, true), Verdict::TL},
        {"over the CPU limit at a clean exit", ended(0, 0, true), Verdict::TL},
        {"over the wall limit", ended(-1, SIGKILL, false, true), Verdict::TL},
        {"over the memory budget, killed", overBudget(ended(-1, SIGKILL), true, false),
         Verdict::ML},
        {"over the memory budget, and its time", overBudget(ended(-1, SIGKILL, true), true, false),
         Verdict::TL},
        {"its folder full, a clean exit", overBudget(ended(0), false, true), Verdict::OL},
        {"its folder full, and its memory", overBudget(ended(1), true, true), Verdict::ML},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdictOfRun(c.run), c.verdict);
    }
}

TEST(Verdicts, CheckerExitCodes) {
    struct Case {
        const char* name;
        RunOutcome run;
        std::optional<Verdict> verdict;
    };
    // An empty verdict here means that the check itself failed and says nothing about the
    // submission. Exit code 0 is not enough for OK: with the CPU limit exceeded it gives no
    // verdict.
    const Case cases[] = {
        {"accepted", ended(0), Verdict::OK},
        {"wrong answer", ended(1), Verdict::WA},
        {"presentation error", ended(2), Verdict::PE},
        {"fail: the jury's side is wrong", ended(3), std::nullopt},
        {"an exit code the checker never uses", ended(7), std::nullopt},
        {"checker crashed", ended(-1, SIGSEGV), std::nullopt},
        {"checker over its time limit", ended(0, 0, true), std::nullopt},
        {"checker missing", ended(-1, 0, false, false, false), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdictOfChecker(c.run), c.verdict);
    }
}

TEST(Verdicts, NamesReadBack) {
    struct Case {
        Verdict verdict;
        const char* name;
    };
    // Each name is tried in both directions, so a verdict whose name is written one way and read
    // another shows up.
    const Case cases[] = {{Verdict::OK, "OK"}, {Verdict::WA, "WA"}, {Verdict::PE, "PE"},
                          {Verdict::TL, "TL"}, {Verdict::ML, "ML"}, {Verdict::OL, "OL"},
                          {Verdict::RE, "RE"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(verdictName(c.verdict), c.name);
        EXPECT_EQ(verdictFromName(c.name), c.verdict);
    }
    // Names are matched exactly, case included, and an unknown one gives no verdict instead of a
    // default.
    EXPECT_EQ(verdictFromName("ok"), std::nullopt);
    EXPECT_EQ(verdictFromName(""), std::nullopt);
}

}  // namespace
