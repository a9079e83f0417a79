// The control-group run groups: CPU time of every process of a run, a cap on tasks, and nothing
// left behind.
#include "runner/run_group.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/common/harness.h"

using namespace runner;

namespace {

// Starts argv in group and waits for the process itself (not for what it leaves behind).
int runInGroup(const RunGroup& group, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!joinGroup(group.joinFiles())) _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(RunGroup, CountsTheCpuTimeOfUnreapedChildrenAndEndsWhatOutlivesTheRun) {
    if (!RunGroup::supported()) GTEST_SKIP() << "no control groups may be made here";
    {
        RunGroup group;
        ASSERT_TRUE(group.active());
        EXPECT_EQ(runInGroup(group, {RUN_TARGET, "orphans", "3"}), 0);
        // Three children of 0.3 s each, none of them waited for; on a busy machine they may still
        // be spinning when the parent is gone.
        for (int i = 0; i < 1000 && !group.processes().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(group.cpuSeconds(), 0.85);
    }
    RunGroup group;
    EXPECT_EQ(runInGroup(group, {RUN_TARGET, "linger"}), 0);
    std::vector<int> left = group.processes();
    ASSERT_EQ(left.size(), 1u);  // the child in its own session
    group.killAll();
    EXPECT_TRUE(group.processes().empty());
    EXPECT_TRUE(harness::endsSoon(left[0]));
}

// Processes, a memory file: one budget for all of it. The kernel ends a process of a group that
// goes over (SIGKILL); its peak is the group's.
TEST(RunGroup, HoldsAllItsProcessesAndMemoryFilesToOneMemoryBudget) {
    if (RunGroup::support().memory.empty()) GTEST_SKIP() << "no memory controller for groups here";
    const uint64_t mib = 1 << 20;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool exceeded;
        long least_peak_kib;
    };
    const Case cases[] = {
        {"two processes of 40 MiB each", {"share_alloc", "40"}, true, 60 * 1024},
        {"a memory file of 100 MiB", {"memfd", "100"}, true, 60 * 1024},
        {"one process of 20 MiB", {"alloc", "20"}, false, 20 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGroup group(GroupBudget{64 * mib, 0});
        ASSERT_TRUE(group.holdsMemory());
        std::vector<std::string> argv = {RUN_TARGET};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const int status = runInGroup(group, argv);
        EXPECT_EQ(group.memoryExceeded(), c.exceeded);
        EXPECT_EQ(status != 0, c.exceeded) << status;
        EXPECT_GE(group.peakKib(), c.least_peak_kib);
        EXPECT_LE(group.peakKib(), 64 * 1024);
    }
}

// Where the machine has a cgroup v2 hierarchy, the CPU time and the end of a run come from it
// (the tests above then run on it).
TEST(RunGroup, TakesTheCpuTimeAndTheEndFromCgroupV2WhereTheMachineHasIt) {
    const GroupLayout& layout = machineGroupLayout();
    if (layout.v2_build_group.empty())
        GTEST_SKIP() << "no cgroup v2 group here: " << layout.why_not;
    EXPECT_EQ(RunGroup::support().cpu, "cgroup v2 cpu.stat");
    if (harness::fileExists(layout.v2_build_group + "/cgroup.kill")) {
        EXPECT_EQ(RunGroup::support().kill, "cgroup v2 cgroup.kill");
    }
    RunGroup group;
    ASSERT_TRUE(group.active());
    EXPECT_EQ(group.joinFiles().front().rfind(layout.v2_build_group + "/", 0), 0u);
}

TEST(RunGroup, CapsTheNumberOfTasks) {
    if (RunGroup::support().tasks.empty()) GTEST_SKIP() << "no pids controller for groups here";
    RunGroup one(GroupBudget{0, 1});
    EXPECT_EQ(runInGroup(one, {RUN_TARGET, "fork"}), 8);  // threads count as tasks too
    RunGroup two(GroupBudget{0, 2});
    EXPECT_EQ(runInGroup(two, {RUN_TARGET, "fork"}), 0);
}

}  // namespace
