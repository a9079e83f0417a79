// The hostile solutions against the package build: each is a solver of a build with the
// reference solver, gets the verdicts its row expects, and leaves nothing behind (no process, no
// file outside its run, the package as a clean build makes it, the machine's settings as they
// were). Most attack the example alone (tests/hostile/attack.h): WA there when refused, OK had
// they got through.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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

// Whether an unprivileged build here has mounts of its own, which its runs' neutral paths need: a
// sanitized build has a thread of the sanitizer's before its main (boundedBuild caps its resident
// memory), and a process of more than one thread gets no user namespace (it says so).
constexpr bool kUnprivilegedMounts = !kSanitized;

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
            // The filter's argument rules with the high bits of an int argument set.
            {"locks_high", "WA RE RE RE 0"},      // fcntl's locks and leases, F_SETLK | 1<<32
            {"dnotify", "WA RE RE RE 0"},         // another run's reads as signals
            {"clone_high", "WA RE RE RE 0"},      // CLONE_THREAD in the high half: a process
            {"many_processes", "WA RE RE RE 0"},  // none may start
            {"devices", "OK RE RE RE 0"},         // its own user may use them
            {"no_new_privs", "WA RE RE RE 0"},    // a setuid program gains nothing
            {"mountinfo", "WA RE RE RE 0"},       // no bind names a host folder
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
            {"memfd", "ML RE RE RE 0"},           // 720 MiB in memory files
            {"sockets", "ML RE RE RE 0"},         // socket buffers, as many as it may open
            {"threads_many", "WA RE RE RE 0"},    // 1000 threads
            {"fill_disk", "ML RE RE RE 0"},       // 720 MiB of files: tmpfs pages, its memory
            {"many_files", "OL RE RE RE 0"},      // 20000 files
            {"mountinfo", "WA RE RE RE 0"},       // the host path of its folder
            {"clone_vm", "ML RE RE RE 0"},        // four processes of 200 MiB: one budget
            {"many_processes", "WA RE RE RE 0"},  // 4 + 16 tasks, processes and threads alike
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
            {"namespaces", "WA RE RE RE 0"},    // a process may start, a namespace may not
            {"chain", "TL RE RE RE 0"},         // the last of 20 processes that nobody waits for
            {"sigchld", "TL RE RE RE 0"},       // children that the kernel would reap itself
            {"sigchld_high", "TL RE RE RE 0"},  // the same, SIGCHLD | 1<<32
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
            {"devices", "OK RE RE RE 0"},
            {"no_new_privs", "WA RE RE RE 0"},    // the launcher sets it here too
            {"many_processes", "WA RE RE RE 0"},  // its user's tasks or its group's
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
    std::vector<Hostile> hostiles = {
        {"chain", "TL RE RE RE 0"},
        {"sigchld", "TL RE RE RE 0"},
        {"sysctl", "WA RE RE RE 0"},
        {"mode000", "OK RE RE RE 0"},
        {"threads", "TL TL TL TL 0"},
        // Refused by the filter whatever the user; what the kernel's SIGCHLD reaping would
        // lose is counted by the launcher, where no group counts it.
        {"sigchld_high", "TL RE RE RE 0"},
        {"locks_high", "WA RE RE RE 0"},
        {"dnotify", "WA RE RE RE 0"},
        {"devices", "OK RE RE RE 0"},
        {"no_new_privs", "WA RE RE RE 0"},
    };
    if (kUnprivilegedMounts) hostiles.push_back({"mountinfo", "WA RE RE RE 0"});
    const std::string said =
        buildWithHostiles(hostiles, {"--sandbox", "on", "--processes", "4"}, nobody);
    EXPECT_EQ(said.find("package_build: not enforced here: own_user (the build is not root"), 0u)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

// The sum problem of the package build's own tests, whose solutions use the standard streams,
// with the hostile solutions of tests/hostile/streams among its submissions, each with its
// expected row; built in the sandbox as the wrap says. The build ends as expected (the honest
// solutions' verdicts unchanged) and leaves nothing in its temporary folder or beside its output.
void buildStdioWithHostiles(const std::vector<Hostile>& hostiles, const BuildWrap& wrap) {
    namespace fs = std::filesystem;
    const std::string folder = harness::makeTempDir() + "/sum";
    fs::copy(std::string(SOURCE_DIR) + "/tests/tools/fixtures/sum", folder,
             fs::copy_options::recursive);
    std::string rows;
    fs::create_directories(folder + "/submissions/run_time_error");
    for (const Hostile& hostile : hostiles) {
        fs::copy_file(std::string(SOURCE_DIR) + "/tests/hostile/streams/" + hostile.program + ".c",
                      folder + "/submissions/run_time_error/" + hostile.program + ".c");
        rows += std::string("  run_time_error/") + hostile.program + ": " + hostile.verdicts + "\n";
    }
    std::string yaml = harness::readFile(folder + "/problem.yaml");
    yaml.replace(yaml.find("expected:\n"), 10, "expected:\n" + rows);
    harness::writeFile(folder + "/problem.yaml", yaml);
    const std::string tmp = harness::makeTempDir(), parent = harness::makeTempDir();
    if (wrap.as_nobody) {
        openTo(fs::path(folder).parent_path().string(), false);
        openTo(tmp, true);
        openTo(parent, true);
    }
    const harness::Result result =
        boundedBuild(tmp, {folder, "--out", parent + "/package", "--sandbox", "on"}, wrap);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("as expected: "), std::string::npos) << result.out;
    EXPECT_TRUE(fs::is_empty(tmp)) << "temporary folders left in " << tmp;
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(parent))
        beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"package"});
}

// The standard streams are files of the run's own folder: blocks reserved behind its output
// (fallocate, FALLOC_FL_KEEP_SIZE) are its folder's, however small the build's TMPDIR, and the
// paths of its streams and mounts name nothing of the host.
TEST(Isolation, AStdioRunsStreamsAreItsFolderAloneAndNameNothingOfTheHost) {
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    const std::vector<Hostile> hostiles = {{"fill_stdout", "OK RE RE 0"},
                                           {"stream_paths", "WA RE RE 0"}};
    BuildWrap small;
    if (geteuid() == 0) small.temporary_mib = 64;  // a small file system of its own needs root
    buildStdioWithHostiles(hostiles, small);
}

TEST(Isolation, AStdioRunsStreamsAreItsFolderAloneAlsoInAnUnprivilegedBuild) {
    if (geteuid() != 0) GTEST_SKIP() << "the test changes to the user nobody, as root";
    const harness::Result sandbox = harness::run(
        "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "bwrap",
                             "--unshare-all", "--ro-bind", "/", "/", "/bin/true"});
    if (sandbox.status != 0) GTEST_SKIP() << "no sandbox for an unprivileged user: " << sandbox.err;
    BuildWrap nobody;
    nobody.as_nobody = true;
    std::vector<Hostile> hostiles = {{"fill_stdout", "OK RE RE 0"}};
    if (kUnprivilegedMounts) hostiles.push_back({"stream_paths", "WA RE RE 0"});
    buildStdioWithHostiles(hostiles, nobody);
}

}  // namespace
