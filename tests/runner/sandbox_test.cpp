// The sandbox's command line run for real: what a run can see and write, and the process filter.
#include "runner/sandbox.h"

#include <gtest/gtest.h>

#include "runner/process_filter.h"

#include "tests/common/harness.h"

using namespace runner;

namespace {

// Runs argv in the sandbox of folder, under the process filter of rules.
harness::Result runSandboxed(const std::string& folder, const std::vector<std::string>& argv,
                             const FilterRules& rules) {
    SandboxSpec spec;
    spec.bwrap = findBwrap();
    spec.launcher = harness::bin("run_launcher");
    spec.launcher_options = {"-f"};
    spec.folder = folder;
    const std::string filter = harness::makeTempDir() + "/filter";
    harness::writeFile(filter, processFilter(rules));
    std::vector<std::string> args = {"-c", "exec \"$@\" 3<'" + filter + "'", "sh"};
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

TEST(Sandbox, TheProcessFilterStopsNewProcessesButNotThreads) {
    if (!sandboxWorks()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    EXPECT_EQ(runSandboxed(harness::makeTempDir(), {RUN_TARGET, "fork"}, {}).status, 7);
    EXPECT_EQ(runSandboxed(harness::makeTempDir(), {RUN_TARGET, "fork"}, kMayFork).status, 0);
}

}  // namespace
