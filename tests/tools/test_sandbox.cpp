// The sandbox's command line run for real, the cgroup-based run groups, and the refusal of a
// run's file that is not a regular file of bounded size.
#include "sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness.h"
#include "output_file.h"
#include "read_file.h"
#include "run_group.h"

using namespace runner;

namespace {

// Runs argv in the sandbox of folder, with the process filter unless may_fork.
harness::Result runSandboxed(const std::string& folder, const std::vector<std::string>& argv,
                             bool may_fork) {
    SandboxSpec spec;
    spec.bwrap = findBwrap();
    spec.folder = folder;
    spec.may_fork = may_fork;
    spec.seccomp_fd = 3;
    const std::string filter = harness::makeTempDir() + "/filter";
    harness::writeFile(filter, noNewProcessesFilter());
    std::vector<std::string> args = {"-c", "exec \"$@\" 3<'" + filter + "'", "sh"};
    for (const std::string& arg : sandboxCommand(spec, argv)) args.push_back(arg);
    return harness::run("/bin/sh", args);
}

bool sandboxWorks() {
    if (findBwrap().empty()) return false;
    return runSandboxed(harness::makeTempDir(), {"/bin/true"}, true).status == 0;
}

TEST(Sandbox, OnlyTheRunFolderIsWritableAndNothingElseOfTheMachineVisible) {
    if (!sandboxWorks()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    const std::string outside = harness::makeTempDir();
    const std::string folder = outside + "/run";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    harness::writeFile(folder + "/segments.in", "1\r\n1 2\r\n");
    harness::writeFile(outside + "/001.ans", "0\n");
    // Shell built-ins only: the shell itself may not start processes in the strict sandbox.
    const std::string script =
        "read n < segments.in && echo \"n=$n\"\n"
        "echo answer > segments.out && echo 'wrote own folder'\n"
        "for place in /tmp/x /x /usr/x /dev/x /dev/shm/x /sandbox/x /proc/x; do\n"
        "  (echo x > $place) 2>/dev/null && echo \"wrote $place\"\n"
        "done\n"
        "[ -c /dev/zero ] && [ -c /dev/urandom ] && echo x > /dev/null && echo x > /dev/stdout\n"
        "[ -e '" +
        outside +
        "/001.ans' ] && echo 'sees the folder beside'\n"
        "[ -e '" +
        SOURCE_DIR +
        "' ] && echo 'sees the repository'\n"
        "[ -e /tmp ] && echo 'sees /tmp'\n"
        "[ -e /proc/" +
        std::to_string(getpid()) +
        " ] && echo 'sees the build'\n"
        "echo \"$(cat /proc/net/dev | wc -l) network lines; HOME=${HOME-unset}\"\n";
    harness::Result result = runSandboxed(folder, {"/bin/sh", "-c", script}, true);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "n=1\r\nwrote own folder\nx\n3 network lines; HOME=unset\n");
    EXPECT_EQ(harness::readFile(folder + "/segments.out"), "answer\n");
}

TEST(Sandbox, TheProcessFilterStopsNewProcessesButNotThreads) {
    if (!sandboxWorks()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    EXPECT_EQ(runSandboxed(harness::makeTempDir(), {RUN_TARGET, "fork"}, false).status, 7);
    EXPECT_EQ(runSandboxed(harness::makeTempDir(), {RUN_TARGET, "fork"}, true).status, 0);
}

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

// Whether the process is gone (or a zombie that nobody reaped yet) within 30 s: a bound a busy
// machine never reaches, which costs nothing when it ends at once.
bool endedSoon(int pid) {
    for (int i = 0; i < 3000; ++i) {
        std::string stat = readKernelFile("/proc/" + std::to_string(pid) + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.compare(close, 4, ") Z ") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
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
    EXPECT_TRUE(endedSoon(left[0]));
}

TEST(RunGroup, CapsTheNumberOfTasks) {
    if (!RunGroup::supported()) GTEST_SKIP() << "no control groups may be made here";
    RunGroup one(1);
    EXPECT_EQ(runInGroup(one, {RUN_TARGET, "fork"}), 8);  // threads count as tasks too
    RunGroup two(2);
    EXPECT_EQ(runInGroup(two, {RUN_TARGET, "fork"}), 0);
}

TEST(RunFile, TakesOnlyARegularFileOfBoundedSize) {
    const std::string folder = harness::makeTempDir(), target = harness::makeTempDir() + "/copy";
    harness::writeFile(folder + "/answer", "0\n1\n");
    harness::writeFile(folder + "/large", std::string(101, '1'));
    ASSERT_EQ(symlink("/dev/zero", (folder + "/zero").c_str()), 0);
    ASSERT_EQ(symlink("answer", (folder + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0755), 0);
    struct Case {
        const char* name;
        bool found;
        std::string error;
    };
    const Case cases[] = {
        {"answer", true, ""},
        {"missing", false, ""},
        {"zero", true, "zero is a symbolic link"},
        {"link", true, "link is a symbolic link"},
        {"fifo", true, "fifo is a FIFO"},  // and no wait for a writer
        {"folder", true, "folder is a directory"},
        {"large", true, "large is larger than 100 bytes"},
    };
    int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder_fd, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(target.c_str());
        RunFile file = copyRunFile(folder_fd, c.name, 100, target);
        EXPECT_EQ(file.found, c.found);
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(harness::fileExists(target), c.found && c.error.empty());
    }
    EXPECT_EQ(harness::readFile(target), "");
    EXPECT_EQ(copyRunFile(folder_fd, "answer", 100, target).size, 4u);
    EXPECT_EQ(harness::readFile(target), "0\n1\n");
    close(folder_fd);
    // A device reached without a link is refused too.
    int dev_fd = open("/dev", O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(copyRunFile(dev_fd, "zero", 100, target).error, "zero is a device");
    close(dev_fd);
}

}  // namespace
