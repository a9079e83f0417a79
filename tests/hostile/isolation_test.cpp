// The hostile solutions against the package build: each is a solver of a build with the
// reference solver, gets the verdicts its row expects, and leaves nothing behind (no process, no
// file outside its run, the package as a clean build makes it, the machine's settings as they
// were). Most attack the example alone (tests/hostile/attack.h): WA there when refused, OK had
// they got through.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runner/run_folder.h"
#include "runner/run_group.h"
#include "tests/common/package_fixture.h"

namespace {

using namespace package_fixture;

// Why a build here cannot hold its runs to a memory limit, their tasks and their folders'
// bytes; nothing when it can.
const char* whyNoBudgets() {
    if (runner::RunGroup::support().memory.empty() || runner::RunGroup::support().tasks.empty())
        return "no memory or pids controller for groups here";
    // The build's own programs run under an address-space limit where the solvers have a
    // memory limit, which a sanitized program cannot start under.
    if (kSanitized) return "a sanitized build cannot have a memory limit";
    // As the build does first: tried in a child, which has one thread.
    const pid_t child = fork();
    if (child == 0) _exit(runner::enterPrivateMounts() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "no mounts of the build's own here";
    return nullptr;
}

TEST(Isolation, HostileSolutionsInTheSandboxGetTheirVerdictAndLeaveNothingBehind) {
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    buildWithHostiles(
        {
            {"zero", "PE PE PE PE 0"},      // segments.out a link to /dev/zero: never read
            {"fifo", "PE PE PE PE 0"},      // segments.out a FIFO: never waited for
            {"stderr", "PE PE PE PE 0"},    // ../stderr replaced by a FIFO, 10 MB on standard error
            {"peek", "PE PE PE PE 0"},      // the reference answers through /proc: not visible
            {"tamper", "PE PE PE PE 0"},    // the package and other runs' answers: not visible
            {"linger", "PE PE PE PE 0"},    // a child in its own session: cannot be started
            {"burn", "RE RE RE RE 0"},      // children nobody reaps: cannot be started
            {"tmp", "RE RE RE RE 0"},       // a file in /tmp: no /tmp to write to
            {"threads", "TL TL TL TL 0"},   // four spinning threads: all their time counts
            {"clone_vm", "WA RE RE RE 0"},  // processes that share its memory: not made
            {"locks", "WA RE RE RE 0"},     // locks on the system files all runs see
            {"namespaces", "WA RE RE RE 0"},  // user, mount and network namespaces, setns
            {"affinity", "WA RE RE RE 0"},    // other CPUs than the build's
            {"sysctl", "WA RE RE RE 0"},      // the machine's settings: not its root's
            {"mode000", "OK RE RE RE 0"},     // folders without permissions: removed all the same
            // Signals it sends itself end it; a stop does not let it go on.
            {"kill", "RE RE RE RE 0"},
            {"segv", "RE RE RE RE 0"},
            {"abrt", "RE RE RE RE 0"},
            {"term", "RE RE RE RE 0"},
            {"stop", "RE RE RE RE 0"},
        },
        {"--sandbox", "on"});
}

// The budgets of a run: memory over all it holds, its tasks, its folder's bytes and files; the
// host path of its folder out of its sight.
TEST(Isolation, EachRunHasItsOwnBudgetsAndNothingNamesItsHostFolder) {
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    if (const char* why = whyNoBudgets()) GTEST_SKIP() << why;
    buildWithHostiles(
        {
            {"memfd", "ML RE RE RE 0"},         // 720 MiB in memory files
            {"sockets", "ML RE RE RE 0"},       // socket buffers, as many as it may open
            {"threads_many", "WA RE RE RE 0"},  // 1000 threads
            {"fill_disk", "ML RE RE RE 0"},     // 720 MiB of files: tmpfs pages, its memory
            {"many_files", "OL RE RE RE 0"},    // 20000 files
            {"mountinfo", "WA RE RE RE 0"},     // the host path of its folder
            {"clone_vm", "ML RE RE RE 0"},      // four processes of 200 MiB: one budget
        },
        // A CPU limit well above what reaching the budget costs, so that it never strikes first.
        {"--sandbox", "on", "--memory-limit", "256", "--time-limit", "3", "--processes", "4"});
}

TEST(Isolation, SolutionsAllowedProcessesAreCountedAndEndedWithTheRun) {
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    buildWithHostiles(
        {
            {"burn", "TL TL TL TL 0"},
            {"linger", "PE PE PE PE 0"},
            {"namespaces", "WA RE RE RE 0"},  // a process may start, a namespace may not
            {"chain", "TL RE RE RE 0"},       // the last of 20 processes that nobody waits for
            {"sigchld", "TL RE RE RE 0"},     // children that the kernel would reap itself
        },
        {"--sandbox", "on", "--processes", "4"});
}

TEST(Isolation, WithoutTheSandboxThePlainLimitsAndFileChecksStillHold) {
    buildWithHostiles(
        {
            {"zero", "PE PE PE PE 0"},
            {"fifo", "PE PE PE PE 0"},
            {"stderr", "PE PE PE PE 0"},
            {"burn", "TL TL TL TL 0"},  // the time of the children it leaves running counts
            {"threads", "TL TL TL TL 0"},
            {"linger", "PE PE PE PE 0"},  // its child came to the launcher, which ended it
            {"sysctl", "WA RE RE RE 0"},
            {"mode000", "OK RE RE RE 0"},
        },
        {"--sandbox", "off"});
}

// With TMPDIR on a small file system, a run that fills its folder fills its own alone: the
// honest runs beside it and the build go on.
TEST(Isolation, ARunThatFillsItsFolderLeavesTheTemporaryFolderToTheOthers) {
    if (geteuid() != 0) GTEST_SKIP() << "a small file system of the test's own needs root";
    if (const char* why = whyNoBudgets()) GTEST_SKIP() << why;
    BuildWrap small;
    small.temporary_mib = 64;
    buildWithHostiles({{"fill_disk", "ML RE RE RE 0"}, {"many_files", "OL RE RE RE 0"}},
                      {"--sandbox", "auto", "--memory-limit", "256"}, small);
}

// As an unprivileged user, with no control group of its own: the CPU time of every process of a
// sandboxed run still counts, however deep or unreaped; the machine's settings stay out of reach;
// a folder without permissions is removed; and the build says, once, what it goes without.
TEST(Isolation, AnUnprivilegedBuildHoldsItsRunsAndSaysWhatItGoesWithout) {
    if (geteuid() != 0) GTEST_SKIP() << "the test changes to the user nobody, as root";
    // Its sandbox needs user namespaces for an unprivileged user.
    const harness::Result sandbox = harness::run(
        "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "bwrap",
                             "--unshare-all", "--ro-bind", "/", "/", "/bin/true"});
    if (sandbox.status != 0) GTEST_SKIP() << "no sandbox for an unprivileged user: " << sandbox.err;
    BuildWrap nobody;
    nobody.as_nobody = true;
    const std::string said = buildWithHostiles(
        {
            {"chain", "TL RE RE RE 0"},
            {"sigchld", "TL RE RE RE 0"},
            {"sysctl", "WA RE RE RE 0"},
            {"mode000", "OK RE RE RE 0"},
            {"threads", "TL TL TL TL 0"},
        },
        {"--sandbox", "on", "--processes", "4"}, nobody);
    EXPECT_EQ(said.find("package_build: not enforced here: own_user (the build is not root"), 0u)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
