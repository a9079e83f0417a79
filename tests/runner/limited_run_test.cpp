#include "runner/limited_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "tests/common/harness.h"
#include "runner/run_group.h"
#include "runner/run_user.h"

using runner::Limits;
using runner::Redirects;
using runner::runLimited;
using runner::RunOutcome;

namespace {

struct LimitCase {
    const char* name;
    std::vector<std::string> args;  // after the target's path
    Limits limits;
    int exit_code;  // -1: killed
    int signal;
    bool cpu_exceeded, wall_exceeded;
    // The run must end this soon, far before a backstop would act; loose, since a busy machine
    // gives a spinning program a fraction of a core (its CPU time is checked closely below).
    double max_wall_seconds;
};

TEST(LimitedRun, EndsAndLimitsAsTheTableSays) {
    const uint64_t mib = 1 << 20;
    const LimitCase cases[] = {
        {"exit code", {"exit", "3"}, {}, 3, 0, false, false, 5},
        {"abort", {"abort"}, {}, -1, SIGABRT, false, false, 5},
        {"within all limits", {"sleep", "0.05"}, {1, 2, 256 * mib}, 0, 0, false, false, 2},
        {"spin past the CPU limit", {"spin"}, {0.3, 20, 0}, -1, SIGKILL, true, false, 15},
        {"sleep past the wall limit", {"sleep", "30"}, {5, 0.3, 0}, -1, SIGKILL, false, true, 3},
        {"allocation past the memory limit fails",
         {"alloc", "200"},
         {5, 10, 64 * mib},
         3,
         0,
         false,
         false,
         5},
        {"allocation within the memory limit",
         {"alloc", "100"},
         {5, 10, 256 * mib},
         0,
         0,
         false,
         false,
         5},
        {"file past the size limit",
         {"write", "8"},
         {5, 10, 0, 4 * mib},
         -1,
         SIGXFSZ,
         false,
         false,
         5},
        {"file within the size limit", {"write", "2"}, {5, 10, 0, 4 * mib}, 0, 0, false, false, 5},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {RUN_TARGET};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto start = std::chrono::steady_clock::now();
        RunOutcome run = runLimited(argv, harness::makeTempDir(), Redirects{}, c.limits);
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.signal, c.signal);
        EXPECT_EQ(run.cpu_exceeded, c.cpu_exceeded);
        EXPECT_EQ(run.wall_exceeded, c.wall_exceeded);
        EXPECT_LT(wall, c.max_wall_seconds);
        if (c.cpu_exceeded) {
            // Killed promptly: a little over the limit, not at the next whole second.
            EXPECT_GT(run.cpu_seconds, c.limits.cpu_seconds);
            EXPECT_LT(run.cpu_seconds, c.limits.cpu_seconds + 0.3);
        }
    }
}

// A run's stack is as large as asked, above the soft limit the build was started with (a shell's
// `ulimit -s` of 8 MiB), so that the same recursion gets the same verdict on every machine.
TEST(LimitedRun, TheStackIsAsLargeAsAskedWhateverTheShellSet) {
    const uint64_t mib = 1 << 20;
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 256 * mib)
        GTEST_SKIP() << "the hard stack limit here is below 256 MiB";
    rlimit shell = {8 * mib, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_STACK, &shell), 0);
    Limits asked = {5, 10, 0};
    asked.stack_bytes = 256 * mib;
    const RunOutcome deep =
        runLimited({RUN_TARGET, "recurse", "64"}, harness::makeTempDir(), Redirects{}, asked);
    const RunOutcome inherited =
        runLimited({RUN_TARGET, "recurse", "64"}, harness::makeTempDir(), Redirects{}, {5, 10, 0});
    setrlimit(RLIMIT_STACK, &before);
    EXPECT_EQ(deep.exit_code, 0) << deep.err;
    EXPECT_EQ(deep.signal, 0);
    EXPECT_NE(inherited.signal, 0) << "64 MiB of recursion within an 8 MiB stack";
}

TEST(LimitedRun, MeasuresTheProcessItsOwnCpuTimeAndPeakMemory) {
    RunOutcome spin =
        runLimited({RUN_TARGET, "spin"}, harness::makeTempDir(), Redirects{}, {0.5, 20, 0});
    EXPECT_GT(spin.cpu_seconds, 0.5);
    EXPECT_LT(spin.cpu_seconds, 0.8);

    RunOutcome idle =
        runLimited({RUN_TARGET, "sleep", "0.3"}, harness::makeTempDir(), Redirects{}, {});
    EXPECT_LT(idle.cpu_seconds, 0.1);  // waiting costs no CPU time

    RunOutcome alloc =
        runLimited({RUN_TARGET, "alloc", "100"}, harness::makeTempDir(), Redirects{}, {});
    EXPECT_GE(alloc.peak_kib, 100 * 1024);
    EXPECT_LT(alloc.peak_kib, 150 * 1024);
}

// The build's own memory is not the program's: with 200 MiB resident here, a program started
// through the launcher reports its own peak, also when a limit ends it. Started directly, it
// would report at least the 200 MiB this process had at the fork.
TEST(LimitedRun, ThePeakMemoryIsTheProgramsOwn) {
    std::vector<char> resident(size_t{200} << 20, 1);
    runner::Isolation launched;
    launched.launcher = harness::bin("run_launcher");
    RunOutcome alloc = runLimited({RUN_TARGET, "alloc", "20"}, harness::makeTempDir(), Redirects{},
                                  {5, 10, 0}, launched);
    EXPECT_TRUE(alloc.endedWell());
    EXPECT_GE(alloc.peak_kib, 20 * 1024);
    EXPECT_LT(alloc.peak_kib, 100 * 1024);
    EXPECT_GT(alloc.cpu_seconds, 0);
    RunOutcome spin = runLimited({RUN_TARGET, "spin"}, harness::makeTempDir(), Redirects{},
                                 {0.3, 20, 0}, launched);
    EXPECT_TRUE(spin.cpu_exceeded);
    EXPECT_GT(spin.cpu_seconds, 0.3);
    EXPECT_GT(spin.peak_kib, 0);
    EXPECT_LT(spin.peak_kib, 100 * 1024);
    EXPECT_EQ(resident[resident.size() / 2], 1);
}

// The processes a run may start are counted apart from the launcher that starts it.
TEST(LimitedRun, AllowedProcessesAreCountedWithoutTheLauncher) {
    if (!runner::RunGroup::supported()) GTEST_SKIP() << "no control groups may be made here";
    runner::Isolation isolation;
    isolation.group = true;
    isolation.launcher = harness::bin("run_launcher");
    isolation.processes = 1;  // the child, or (before it) the thread
    RunOutcome run = runLimited({RUN_TARGET, "fork"}, harness::makeTempDir(), Redirects{},
                                {5, 10, 0}, isolation);
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

// Started by the launcher, with the sandbox or without it, a program runs with no_new_privs: a
// setuid program it starts gains nothing.
TEST(LimitedRun, TheLauncherStartsEveryProgramWithNoNewPrivileges) {
    runner::Isolation launched;
    launched.launcher = harness::bin("run_launcher");
    const std::vector<std::string> argv = {"/bin/sh", "-c", "grep NoNewPrivs /proc/self/status"};
    RunOutcome run = runLimited(argv, harness::makeTempDir(), Redirects{}, {5, 10, 0}, launched);
    EXPECT_EQ(run.out, "NoNewPrivs:\t1\n") << run.err;
}

// In a group with the memory controller, the budget holds for the run as a whole (a process and
// its child together), and the peak is the group's; its tasks are capped at the threads allowed.
TEST(LimitedRun, AGroupHoldsTheWholeRunToOneMemoryBudgetAndCapsItsThreads) {
    if (runner::RunGroup::support().memory.empty() || runner::RunGroup::support().tasks.empty())
        GTEST_SKIP() << "no memory or pids controller for groups here";
    runner::Isolation grouped;
    grouped.group = true;
    grouped.processes = 1;
    grouped.threads = 3;
    const Limits limits{5, 10, 64 << 20};
    RunOutcome shared = runLimited({RUN_TARGET, "share_alloc", "40"}, harness::makeTempDir(),
                                   Redirects{}, limits, grouped);
    EXPECT_TRUE(shared.memory_exceeded);
    EXPECT_FALSE(shared.endedWell());
    EXPECT_EQ(runner::describeEnd(shared, ""), "memory over the limit");
    EXPECT_GE(shared.peak_kib, 60 * 1024);
    // Alone under the budget: an address-space limit would refuse 100 MiB of 64.
    RunOutcome alone = runLimited({RUN_TARGET, "share_alloc", "20"}, harness::makeTempDir(),
                                  Redirects{}, limits, grouped);
    EXPECT_TRUE(alone.endedWell()) << runner::describeEnd(alone, alone.err);
    EXPECT_FALSE(alone.memory_exceeded);
    EXPECT_GE(alone.peak_kib, 40 * 1024);
    // The program, its one process and three threads.
    RunOutcome threads = runLimited({RUN_TARGET, "threads", "50"}, harness::makeTempDir(),
                                    Redirects{}, limits, grouped);
    EXPECT_TRUE(threads.endedWell()) << runner::describeEnd(threads, threads.err);
    EXPECT_EQ(threads.out, "4");
}

// As root, a run asked to have its own user runs as one of the runs' users and owns its folder;
// without a group, its user's count of processes caps its tasks.
TEST(LimitedRun, ARunOfItsOwnUserOwnsItsFolderAndHasItsTasksCapped) {
    if (!runner::runUsersAvailable()) GTEST_SKIP() << runner::runUsersMissing();
    runner::Isolation own;
    own.own_user = true;
    own.launcher = harness::bin("run_launcher");
    const std::string folder = harness::makeTempDir();
    RunOutcome run = runLimited({RUN_TARGET, "whoami"}, folder, Redirects{}, {5, 10, 0}, own);
    EXPECT_TRUE(run.endedWell()) << runner::describeEnd(run, run.err);
    const unsigned long uid = std::stoul(run.out);
    EXPECT_GE(uid, runner::kRunUsersFirst);
    EXPECT_LT(uid, runner::kRunUsersFirst + runner::kRunUsersPerBuild * runner::kRunUserBlocks);
    EXPECT_EQ(run.out, std::to_string(uid) + " writes");
    // The program and its three threads: the user's tasks are the program's alone, the launcher
    // is not of its user.
    own.threads = 3;
    RunOutcome threads = runLimited({RUN_TARGET, "threads", "50"}, harness::makeTempDir(),
                                    Redirects{}, {5, 10, 0}, own);
    EXPECT_TRUE(threads.endedWell()) << runner::describeEnd(threads, threads.err);
    EXPECT_EQ(threads.out, "3");
}

TEST(LimitedRun, BindsTheStreamsAndWorksInItsFolder) {
    const std::string io = harness::makeTempDir(), cwd = harness::makeTempDir();
    harness::writeFile(io + "/in", "1 2\r\n3\n");
    Redirects streams;
    streams.stdin_path = io + "/in";
    RunOutcome run = runLimited({RUN_TARGET, "echo"}, cwd, streams, {5, 10, 0});
    EXPECT_TRUE(run.endedWell());
    EXPECT_EQ(run.out, "1 2\r\n3\n");
    EXPECT_EQ(run.err, "to stderr");
    EXPECT_TRUE(harness::fileExists(cwd + "/marker"));
    // Output beyond the bound is read and dropped: the writer neither blocks nor fills memory.
    harness::writeFile(io + "/large", std::string(3 << 20, 'x'));
    streams.stdin_path = io + "/large";
    streams.keep_bytes = 1000;
    run = runLimited({RUN_TARGET, "echo"}, cwd, streams, {5, 10, 0});
    EXPECT_TRUE(run.endedWell());
    EXPECT_EQ(run.out, std::string(1000, 'x'));
}

// Standard output into a file, made anew, under the file size limit; the environment with what
// the run adds.
TEST(LimitedRun, WritesStandardOutputToAFileAndAddsToTheEnvironment) {
    const std::string io = harness::makeTempDir(), cwd = harness::makeTempDir();
    harness::writeFile(io + "/in", "1 2\r\n");
    harness::writeFile(io + "/out", "old and longer");
    Redirects streams;
    streams.stdin_path = io + "/in";
    streams.stdout_path = io + "/out";
    RunOutcome run = runLimited({RUN_TARGET, "echo"}, cwd, streams, {5, 10, 0});
    EXPECT_TRUE(run.endedWell());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "to stderr");
    EXPECT_EQ(harness::readFile(io + "/out"), "1 2\r\n");
    // The file size limit holds for it as for any file.
    harness::writeFile(io + "/in", std::string(3 << 20, 'x'));
    run = runLimited({RUN_TARGET, "echo"}, cwd, streams, {5, 10, 0, 1 << 20});
    EXPECT_EQ(run.signal, SIGXFSZ);
    EXPECT_EQ(harness::readFile(io + "/out").size(), size_t{1} << 20);
    streams.stdout_path = io + "/missing/out";
    run = runLimited({RUN_TARGET, "echo"}, cwd, streams, {5, 10, 0});
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.error.find("cannot create " + io + "/missing/out"), std::string::npos)
        << run.error;

    Redirects env;
    env.environment = {"RUN_TARGET_SAYS=hello"};
    run =
        runLimited({"/bin/sh", "-c", "printf %s \"$RUN_TARGET_SAYS-$HOME\""}, cwd, env, {5, 10, 0});
    EXPECT_EQ(run.out, "hello-" + std::string(std::getenv("HOME") ? std::getenv("HOME") : ""));
}

TEST(LimitedRun, KillsTheWholeProcessGroupAtTheTimeLimit) {
    const std::string cwd = harness::makeTempDir();
    RunOutcome run = runLimited({RUN_TARGET, "family"}, cwd, Redirects{}, {5, 0.5, 0});
    EXPECT_TRUE(run.wall_exceeded);
    EXPECT_EQ(run.signal, SIGKILL);
    const std::string grandchild = harness::readFile(cwd + "/grandchild");
    ASSERT_FALSE(grandchild.empty()) << "the grandchild never started";
    // Gone, or a zombie that only waits for init to reap it: in no case still running.
    EXPECT_TRUE(harness::endsSoon(std::stol(grandchild))) << "grandchild " << grandchild;
}

TEST(LimitedRun, SaysWhatKeptAProgramFromStarting) {
    const std::string dir = harness::makeTempDir(), missing = dir + "/none";
    struct Case {
        const char* name;
        std::string program, cwd, stdin_path;
        std::string error;
    };
    const Case cases[] = {
        {"missing program", missing, dir, "/dev/null",
         "cannot run " + missing + ": No such file or directory"},
        {"missing standard input", RUN_TARGET, dir, missing,
         "cannot open standard input " + missing +
             " for " RUN_TARGET ": No such file or directory"},
        {"missing working folder", RUN_TARGET, missing, "/dev/null",
         "cannot enter the folder " + missing + " for " RUN_TARGET ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Redirects streams;
        streams.stdin_path = c.stdin_path;
        RunOutcome run = runLimited({c.program, "exit", "0"}, c.cwd, streams, {1, 2, 0});
        EXPECT_FALSE(run.started);
        EXPECT_FALSE(run.endedWell());
        EXPECT_EQ(run.error, c.error);
    }
}

}  // namespace
