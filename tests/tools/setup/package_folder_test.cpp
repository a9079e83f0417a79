// The output folder: built beside, moved into place whole, locked, and never replaced when it is
// not a package.
#include "tools/setup/package_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/common/harness.h"

using package_build::FolderError;
using package_build::PackageFolder;

namespace {

// The names in folder, sorted, joined by blanks.
std::string listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so the names are sorted before they are
    // compared with a literal; a leading dot sorts before letters, which puts .package_build ahead
    // of report.json.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// The message with which PackageFolder refuses out, or an empty string when it accepts it. An
// accepted folder is dropped uncommitted on return, so asking leaves the package at out as it was.
// Exceptions other than FolderError pass through and fail the test.
std::string refusal(const std::string& out) {
    try {
        PackageFolder folder(out);
    } catch (const FolderError& error) {
        return error.what();
    }
    return "";
}

TEST(PackageFolder, ReplacesThePackageOnlyWhenCommitted) {
    const std::string parent = harness::makeTempDir(), out = parent + "/package";
    {
        // The inner scope matters: the listings below are checked after the destructor has run,
        // when neither the lock nor the building folder may be left in parent.
        PackageFolder first(out);
        harness::writeFile(first.building().string() + "/report.json", "first");
        first.commit();
    }
    EXPECT_EQ(listing(parent), "package");
    EXPECT_EQ(listing(out), ".package_build report.json");
    {
        // The trailing slash must be dropped: parent_path() of "x/package/" is "x/package", which
        // would put the building folder inside the package instead of beside it.
        PackageFolder failed(out + "/");
        harness::writeFile(failed.building().string() + "/report.json", "half");
        EXPECT_EQ(failed.building().parent_path(), parent);  // beside, so that the move is a rename
    }
    // Leaving the scope without commit() discards "half" and keeps the first package.
    EXPECT_EQ(harness::readFile(out + "/report.json"), "first");
    EXPECT_EQ(listing(parent), "package");
    {
        PackageFolder second(out);
        harness::writeFile(second.building().string() + "/report.json", "second");
        second.commit();
    }
    EXPECT_EQ(harness::readFile(out + "/report.json"), "second");
    EXPECT_EQ(listing(parent), "package");
    // A missing folder that a failed build created for its lock is gone again.
    { PackageFolder failed(parent + "/other"); }
    EXPECT_EQ(listing(parent), "package");
}

TEST(PackageFolder, ASecondBuildOfTheSameFolderIsRefused) {
    const std::string out = harness::makeTempDir() + "/package";
    // Stays alive to the end of the test, so its lock is still held when refusal() tries the same
    // path.
    PackageFolder first(out);
    EXPECT_EQ(refusal(out), "another package build is writing " + out);
}

TEST(PackageFolder, RefusesAFolderThatIsNotAPackage) {
    const std::string parent = harness::makeTempDir();
    const std::string legacy = parent + "/legacy", other = parent + "/other",
                      file = parent + "/file", only_exports = parent + "/only_exports";
    ASSERT_EQ(mkdir(legacy.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((legacy + "/tests").c_str(), 0755), 0);
    harness::writeFile(legacy + "/report.json", "{}");
    harness::writeFile(legacy + "/tests/001.dat", "1\r\n1 2\r\n");
    ASSERT_EQ(mkdir((legacy + "/ejudge").c_str(), 0755), 0);
    harness::writeFile(legacy + "/ejudge/serve.cfg", "");
    EXPECT_EQ(refusal(legacy), "");  // the layout of a package made before the marker existed
    // One file that does not belong in tests is enough to turn the folder just accepted into a
    // refused one.
    harness::writeFile(legacy + "/tests/notes.txt", "mine");
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    harness::writeFile(other + "/CMakeLists.txt", "");
    harness::writeFile(file, "");
    ASSERT_EQ(mkdir(only_exports.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((only_exports + "/cms").c_str(), 0755), 0);
    // The link leads to other, which is no package; the message must name the link's own path, not
    // its target.
    ASSERT_EQ(symlink(other.c_str(), (parent + "/link").c_str()), 0);
    for (const std::string& out :
         {legacy, other, file, only_exports, parent + "/link", std::string("/")}) {
        SCOPED_TRACE(out);
        EXPECT_EQ(refusal(out), out +
                                    " is neither empty nor a package made by package_build; not "
                                    "replacing it (choose another --out)");
    }
    // A refusal must also leave the contents alone.
    EXPECT_EQ(harness::readFile(legacy + "/tests/notes.txt"), "mine");
    EXPECT_EQ(listing(other), "CMakeLists.txt");
}

}  // namespace
