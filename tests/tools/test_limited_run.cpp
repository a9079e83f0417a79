/*
 * Runs the helper program RUN_TARGET through runLimited and compares the returned RunOutcome with
 * what the helper was told to do. The first argument picks the helper's behaviour, such as
 * spinning, sleeping, allocating or writing, and the tests then check exit code, signal, limit
 * flags and measured use. Other effects are read back from disk: redirected streams, files left in
 * the working folder and process states under /proc. Fresh temporary folders keep the runs apart,
 * so the tests share no state and can run in any order.
 */
#include "limited_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "harness.h"

using runner::Limits;
using runner::Redirects;
using runner::runLimited;
using runner::RunOutcome;

namespace {

// One row of the table. A run ends either by exit, with signal 0, or by a signal, with exit_code
// -1, so each row fixes both values.
struct LimitCase {
    const char* name;
    std::vector<std::string> args;  // after the target's path
    Limits limits;
    int exit_code;                  // -1: killed
    int signal;
    bool cpu_exceeded, wall_exceeded;
    double max_wall_seconds;        // the run must end this soon, far before a backstop would act
};

TEST(LimitedRun, EndsAndLimitsAsTheTableSays) {
    const uint64_t mib = 1 << 20;
    // Limits are given in the order CPU seconds, wall seconds, memory bytes, file size bytes.
    // Going past the memory limit does not kill the target: with 200 against 64 MiB the allocation
    // fails and the target itself exits with 3. Going past the file size limit ends it by SIGXFSZ,
    // and neither case sets a time flag.
    const LimitCase cases[] = {
        {"exit code", {"exit", "3"}, {}, 3, 0, false, false, 5},
        {"abort", {"abort"}, {}, -1, SIGABRT, false, false, 5},
        {"within all limits", {"sleep", "0.05"}, {1, 2, 256 * mib}, 0, 0, false, false, 2},
        {"spin past the CPU limit", {"spin"}, {0.3, 20, 0}, -1, SIGKILL, true, false, 3},
        {"sleep past the wall limit", {"sleep", "30"}, {5, 0.3, 0}, -1, SIGKILL, false, true, 3},
        {"allocation past the memory limit fails", {"alloc", "200"}, {5, 10, 64 * mib}, 3, 0, false, false, 5},
        {"allocation within the memory limit", {"alloc", "100"}, {5, 10, 256 * mib}, 0, 0, false, false, 5},
        {"file past the size limit", {"write", "8"}, {5, 10, 0, 4 * mib}, -1, SIGXFSZ, false, false, 5},
        {"file within the size limit", {"write", "2"}, {5, 10, 0, 4 * mib}, 0, 0, false, false, 5},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {RUN_TARGET};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The steady clock cannot jump when the system time is set. The measured span also
        // includes making the temporary folder.
        const auto start = std::chrono::steady_clock::now();
        RunOutcome run = runLimited(argv, harness::makeTempDir(), Redirects{}, c.limits);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.signal, c.signal);
        EXPECT_EQ(run.cpu_exceeded, c.cpu_exceeded);
        EXPECT_EQ(run.wall_exceeded, c.wall_exceeded);
        EXPECT_LT(wall, c.max_wall_seconds);
        if (c.cpu_exceeded) {
            // Killed promptly: a little over the limit, not at the next whole second.
            EXPECT_GT(run.cpu_seconds, c.limits.cpu_seconds);
            // For the 0.3 second limit the accepted range is 0.3 to 0.6, so a limit rounded up to
            // 1 second would fail here.
            EXPECT_LT(run.cpu_seconds, c.limits.cpu_seconds + 0.3);
        }
    }
}

TEST(LimitedRun, MeasuresTheProcessItsOwnCpuTimeAndPeakMemory) {
    RunOutcome spin = runLimited({RUN_TARGET, "spin"}, harness::makeTempDir(), Redirects{}, {0.5, 20, 0});
    EXPECT_GT(spin.cpu_seconds, 0.5);
    EXPECT_LT(spin.cpu_seconds, 0.8);

    RunOutcome idle = runLimited({RUN_TARGET, "sleep", "0.3"}, harness::makeTempDir(), Redirects{}, {});
    EXPECT_LT(idle.cpu_seconds, 0.1);  // waiting costs no CPU time

    RunOutcome alloc = runLimited({RUN_TARGET, "alloc", "100"}, harness::makeTempDir(), Redirects{}, {});
    // 100 MiB is 102400 KiB. The upper bound of 153600 KiB leaves room for the program's own
    // memory, yet catches a wrong unit or a figure taken from a larger process.
    EXPECT_GE(alloc.peak_kib, 100 * 1024);
    EXPECT_LT(alloc.peak_kib, 150 * 1024);
}

TEST(LimitedRun, BindsTheStreamsAndWorksInItsFolder) {
    // Streams and working folder are kept apart, so the marker can only turn up in cwd if the
    // program really ran there.
    const std::string io = harness::makeTempDir(), cwd = harness::makeTempDir();
    // The carriage return and newline pair must come back unchanged, which shows that the streams
    // pass bytes without translation.
    harness::writeFile(io + "/in", "1 2\r\n3\n");
    Redirects streams{io + "/in", io + "/out", io + "/err"};
    RunOutcome run = runLimited({RUN_TARGET, "echo"}, cwd, streams, {5, 10, 0});
    EXPECT_TRUE(run.endedWell());
    EXPECT_EQ(harness::readFile(io + "/out"), "1 2\r\n3\n");
    EXPECT_EQ(harness::readFile(io + "/err"), "to stderr");
    EXPECT_TRUE(harness::fileExists(cwd + "/marker"));
}

// The state letter of a process from /proc, or 0 when it is gone.
char processState(const std::string& pid) {
    const std::string stat = harness::readFile("/proc/" + pid + "/stat");
    // The command name stands in parentheses and may itself hold spaces or a ')', so the search
    // runs from the end. In "12 (a) b) S 1" the last ')' is followed by a space and then the state
    // S, two places on.
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

TEST(LimitedRun, KillsTheWholeProcessGroupAtTheTimeLimit) {
    const std::string cwd = harness::makeTempDir();
    RunOutcome run = runLimited({RUN_TARGET, "family"}, cwd, Redirects{}, {5, 0.5, 0});
    EXPECT_TRUE(run.wall_exceeded);
    EXPECT_EQ(run.signal, SIGKILL);
    const std::string grandchild = harness::readFile(cwd + "/grandchild");
    // Without a process id the state lookup would find no process and return 0, and the test would
    // pass without having checked anything.
    ASSERT_FALSE(grandchild.empty()) << "the grandchild never started";
    // Gone, or a zombie that only waits for init to reap it: in no case still running.
    char state = processState(grandchild);
    // The grandchild may still be on its way out when runLimited returns, so poll up to 200 times
    // at 10 ms, about 2 seconds in all.
    for (int wait = 0; wait < 200 && state != 0 && state != 'Z'; ++wait) {
        usleep(10000);
        state = processState(grandchild);
    }
    EXPECT_TRUE(state == 0 || state == 'Z') << "grandchild " << grandchild << " in state " << state;
}

TEST(LimitedRun, SaysWhatKeptAProgramFromStarting) {
    const std::string dir = harness::makeTempDir(), missing = dir + "/none";
    const std::string io = harness::makeTempDir();
    // The input must exist, so that the rows with a bad output or error path fail on that path and
    // not on standard input.
    harness::writeFile(io + "/in", "");
    struct Case {
        const char* name;
        std::string program, cwd;
        Redirects streams;
        std::string error;
    };
    // Every row breaks exactly one thing and keeps the rest usable, so the expected message names
    // a single cause. RUN_TARGET is a string literal and joins the literals beside it.
    const Case cases[] = {
        {"missing program",
         missing,
         dir,
         {},
         "cannot run " + missing + ": No such file or directory"},
        {"missing standard input",
         RUN_TARGET,
         dir,
         {missing, io + "/out", io + "/err"},
         "cannot open standard input " + missing +
             " for " RUN_TARGET ": No such file or directory"},
        {"standard output in a missing folder",
         RUN_TARGET,
         dir,
         {io + "/in", missing + "/out", io + "/err"},
         "cannot open standard output " + missing +
             "/out for " RUN_TARGET ": No such file or directory"},
        {"standard error in a missing folder",
         RUN_TARGET,
         dir,
         {io + "/in", io + "/out", missing + "/err"},
         "cannot open standard error " + missing +
             "/err for " RUN_TARGET ": No such file or directory"},
        {"missing working folder",
         RUN_TARGET,
         missing,
         {},
         "cannot enter the folder " + missing + " for " RUN_TARGET ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target would exit with 0 if it started, so endedWell can only be false here because
        // the start failed.
        RunOutcome run = runLimited({c.program, "exit", "0"}, c.cwd, c.streams, {1, 2, 0});
        EXPECT_FALSE(run.started);
        EXPECT_FALSE(run.endedWell());
        EXPECT_EQ(run.error, c.error);
    }
}

}  // namespace
