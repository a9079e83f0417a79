// A run's folder: a file system of its own, holding at most its budget, gone with everything in
// it; and the removal of whatever a run leaves, whatever its permissions.
#include "runner/run_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
