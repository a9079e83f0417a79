// The sandbox's command line run for real: what a run can see and write, and the process filter.
#include "runner/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "runner/process_filter.h"

#include "tests/common/harness.h"

using namespace runner;

namespace {

// Runs argv in the sandbox of folder, under the process filter of rules, as the user given (the
// sandbox then switches to it, as a root build's does), else as this process's.
harness::Result runSandboxed(const std::string& folder, const std::vector<std::string>& argv,
                             const FilterRules& rules, uid_t user = 0) {
    SandboxSpec spec;
    spec.bwrap = findBwrap();
    spec.launcher_options = {"-f"};
    if (user != 0)
        spec.launcher_options.insert(spec.launcher_options.end(), {"-u", std::to_string(user)});
    spec.switches_user = user != 0;
    spec.folder = folder;
    const std::string filter = harness::makeTempDir() + "/filter";
    harness::writeFile(filter, processFilter(rules));
    std::vector<std::string> args = {"-c",
                                     "exec \"$@\" 3<'" + filter + "' " +
                                         std::to_string(kLauncherFileFd) + "<'" +
                                         harness::bin("run_launcher") + "' " +
                                         std::to_string(kProgramFileFd) + "<'" + argv[0] + "'",
                                     "sh"};
    for (const std::string& arg : sandboxCommand(spec, argv)) args.push_back(arg);
    return harness::run("/bin/sh", args);
}

const FilterRules kMayFork{true, false};

bool sandboxWorks() {
    if (findBwrap().empty()) return false;
    return runSandboxed(harness::makeTempDir(), {"/bin/true"}, kMayFork).status == 0;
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
    harness::Result result = runSandboxed(folder, {"/bin/sh", "-c", script}, kMayFork);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "n=1\r\nwrote own folder\nx\n3 network lines; HOME=unset\n");
    EXPECT_EQ(harness::readFile(folder + "/segments.out"), "answer\n");
}

// The run's own user (a root build's) may use the devices and the system's files as the build's
// would; and no line of its mount table names the host's folders of its program or launcher.
TEST(Sandbox, ItsOwnUserUsesTheDevicesAndItsMountTableNamesNoHostFolder) {
    if (!sandboxWorks()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    const std::string folder = harness::makeTempDir();
    chmod(folder.c_str(), 0777);
    // A copy of the shell outside /usr: copied into the sandbox, not bound.
    const std::string shell = harness::makeTempDir() + "/shell";
    harness::writeFile(shell, harness::readFile("/bin/sh"));
    chmod(shell.c_str(), 0755);
    const std::string script =
        "head -c 4 /dev/urandom > mine && head -c 4 /dev/zero >> mine && echo x > /dev/null && "
        "[ -r /etc/ld.so.cache ] && wc -c < mine; echo \"$0\"; cat /proc/self/mountinfo";
    std::vector<uid_t> users = {0};
    if (geteuid() == 0) users.push_back(65534);  // nobody, as a run's own user
    for (uid_t user : users) {
        SCOPED_TRACE(user);
        const harness::Result result = runSandboxed(folder, {shell, "-c", script}, kMayFork, user);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.substr(0, result.out.find('\n', 3) + 1), "8\n/sandbox/bin/shell\n")
            << result.out << result.err;
        // Each mount's root in its file system: a system folder at its own path, a file
        // system's own root, or a device; never a host folder of the build's. (The run's
        // folder is a plain one here, not a file system of its own as in a build.)
        std::istringstream lines(result.out.substr(result.out.find("/sandbox/bin/shell\n") + 19));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string id, parent, device, root, point;
            fields >> id >> parent >> device >> root >> point;
            const bool neutral = root == point || root == "/" || root == "/newroot" ||
                                 point == "/dev" + root || point == "/proc" + root ||
                                 (point == "/sandbox/run" && root == folder);
            EXPECT_TRUE(neutral) << line;
        }
        remove((folder + "/mine").c_str());
    }
}

TEST(Sandbox, TheProcessFilterStopsNewProcessesButNotThreads) {
    if (!sandboxWorks()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    EXPECT_EQ(runSandboxed(harness::makeTempDir(), {RUN_TARGET, "fork"}, {}).status, 7);
    EXPECT_EQ(runSandboxed(harness::makeTempDir(), {RUN_TARGET, "fork"}, kMayFork).status, 0);
}

}  // namespace
