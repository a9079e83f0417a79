// A run's file taken only as a regular file of bounded size.
#include "runner/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/common/harness.h"
#include "runner/read_file.h"

using namespace runner;

namespace {

TEST(RunFile, TakesOnlyARegularFileOfBoundedSize) {
    const std::string folder = harness::makeTempDir(), target = harness::makeTempDir() + "/copy";
    harness::writeFile(folder + "/answer", "0\n1\n");
    // One byte over the cap of 100 that the calls below pass, so this is the smallest size that
    // must be refused.
    harness::writeFile(folder + "/large", std::string(101, '1'));
    ASSERT_EQ(symlink("/dev/zero", (folder + "/zero").c_str()), 0);
    // Its destination is a regular file that passes under its own name, so a refusal here can only
    // come from the link itself.
    ASSERT_EQ(symlink("answer", (folder + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0755), 0);
    struct Case {
        const char* name;
        // A missing file gives false with an empty error, while a refused one counts as found and
        // carries the reason.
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
        // Drops the copy an earlier case left, so that the existence check below speaks for this
        // case alone.
        unlink(target.c_str());
        RunFile file = copyRunFile(folder_fd, c.name, 100, target);
        EXPECT_EQ(file.found, c.found);
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(harness::fileExists(target), c.found && c.error.empty());
    }
    // Holds because the table ends with a refused case; an accepted one placed last would leave
    // its copy here.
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
