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

TEST(RunGroup, CapsTheNumberOfTasks) {
    if (!RunGroup::supported()) GTEST_SKIP() << "no control groups may be made here";
    RunGroup one(1);
    EXPECT_EQ(runInGroup(one, {RUN_TARGET, "fork"}), 8);  // threads count as tasks too
    RunGroup two(2);
    EXPECT_EQ(runInGroup(two, {RUN_TARGET, "fork"}), 0);
}

}  // namespace
