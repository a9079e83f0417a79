// A run's folder: a file system of its own, holding at most its budget, gone with everything in
// it; and the removal of whatever a run leaves, whatever its permissions.
#include "runner/run_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "runner/limited_run.h"
#include "runner/run_user.h"
#include "tests/common/harness.h"

namespace {

// Before main, while this test process has one thread, as the package build does first.
const bool kOwnMounts = runner::enterPrivateMounts();

// Writes bytes into name in folder; false when any write was refused.
bool writeInto(const std::string& folder, const std::string& name, size_t bytes) {
    const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string chunk(1 << 16, 'x');
    bool written = true;
    for (size_t done = 0; written && done < bytes; done += chunk.size())
        written = write(fd, chunk.data(), std::min(chunk.size(), bytes - done)) > 0;
    return close(fd) == 0 && written;
}

TEST(RunFolder, HoldsItsBudgetOfBytesAndFilesAndGoesWithEverythingInIt) {
    if (!kOwnMounts) GTEST_SKIP() << runner::mountsMissing();
    struct Case {
        const char* name;
        runner::DiskBudget budget;
        size_t bytes, files;  // what the run writes: one file of bytes, then empty files
        bool spent;
    };
    const Case cases[] = {
        {"bytes over", {1 << 20, 0}, 2 << 20, 0, true},
        {"files over", {0, 20}, 0, 50, true},
        {"within both", {1 << 20, 20}, 100 << 10, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = harness::makeTempDir() + "/work";
        {
            const runner::RunFolder folder(path, c.budget);
            ASSERT_TRUE(folder.bounded());
            bool refused = c.bytes > 0 && !writeInto(path, "big", c.bytes);
            for (size_t file = 0; file < c.files; ++file)
                refused = !writeInto(path, "f" + std::to_string(file), 0) || refused;
            EXPECT_EQ(refused, c.spent);
            EXPECT_EQ(folder.budgetSpent(), c.spent);
        }
        EXPECT_FALSE(harness::fileExists(path));
    }
}

// A run's standard streams as files of its folder: they count in its budget (a reserve beyond the
// output's size among them), name nothing of the host, and the input takes no write from the run's
// own user; the output is taken out once the run has ended. An input larger than the budget keeps
// the run from starting, and says why.
TEST(RunFolder, TheStreamsAreFilesOfTheFolderInItsBudgetThatNameNothingOfTheHost) {
    if (!kOwnMounts) GTEST_SKIP() << runner::mountsMissing();
    const std::string io = harness::makeTempDir();
    harness::writeFile(io + "/in", "1 2\r\n");
    runner::Isolation own;
    own.launcher = harness::bin("run_launcher");
    own.own_user = true;
    runner::Redirects streams;
    streams.streams_in_folder = true;
    streams.stdin_path = io + "/in";
    streams.stdout_path = io + "/out";
    const runner::Limits limits = {5, 10, 0, 4 << 20};
    for (double reserve : {0.5, 3.0}) {
        SCOPED_TRACE(reserve);
        const std::string path = io + "/work";
        const runner::RunFolder folder(path, {2 << 20, 20});
        const runner::RunOutcome run = runner::runLimited(
            {RUN_TARGET, "streams", std::to_string(reserve)}, path, streams, limits, own);
        EXPECT_TRUE(run.endedWell()) << run.error << run.err;
        EXPECT_EQ(harness::readFile(io + "/out"), "1 2\r\n");
        std::istringstream said(run.err);
        for (std::string line; std::getline(said, line);)
            EXPECT_EQ(line.find(io), std::string::npos) << line;
        const std::string held = runner::runUsersAvailable() ? "input read-only\n" : "";
        EXPECT_NE(run.err.find(held + (reserve < 1 ? "reserved" : "ENOSPC")), std::string::npos)
            << run.err;
        EXPECT_EQ(folder.budgetSpent(), reserve > 1);
        remove((io + "/out").c_str());
    }
    harness::writeFile(io + "/in", std::string(3 << 20, 'x'));
    const runner::RunFolder folder(io + "/small", {2 << 20, 20});
    const runner::RunOutcome run =
        runner::runLimited({RUN_TARGET, "streams", "0"}, folder.path(), streams, limits, own);
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.error,
              "cannot copy standard input into the run's folder: No space left on device");
    EXPECT_TRUE(folder.budgetSpent());
    EXPECT_FALSE(harness::fileExists(io + "/out"));
}

// A run's folder as an unprivileged run leaves it: folders without permissions, one in another,
// a file in them, and a link to a file outside, which is never followed. Removed by the user who
// owns it, as an unprivileged build removes it.
TEST(RunFolder, RemovesWhatARunLeftWhateverItsPermissions) {
    const std::string outside = harness::makeTempDir() + "/kept";
    harness::writeFile(outside, "kept");
    const std::string parent = harness::makeTempDir(), folder = parent + "/run";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/locked").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/locked/inner").c_str(), 0755), 0);
    harness::writeFile(folder + "/locked/inner/file", "x");
    ASSERT_EQ(symlink(outside.c_str(), (folder + "/locked/link").c_str()), 0);
    ASSERT_EQ(chmod((folder + "/locked/inner").c_str(), 0), 0);
    ASSERT_EQ(chmod((folder + "/locked").c_str(), 0), 0);
    const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
    if (owner != geteuid()) {
        for (const std::string& path : {parent, folder, folder + "/locked",
                                        folder + "/locked/inner", folder + "/locked/inner/file"})
            ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (owner != geteuid() &&
            (setresgid(owner, owner, owner) != 0 || setresuid(owner, owner, owner) != 0))
            _exit(2);
        _exit(runner::removeAll(folder) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(harness::fileExists(folder));
    EXPECT_EQ(harness::readFile(outside), "kept");
}

}  // namespace
