// package_build --new: the folder it writes holds exactly the template's files, byte for byte,
// in a missing or empty folder; anything else in the way is refused and left as it was, and a
// folder that cannot be written leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/common/problem_folder.h"
#include "tools/core/error.h"
#include "tools/new_problem/new_problem.h"
#include "tools/problem/problem.h"

namespace fs = std::filesystem;

namespace {

using harness::filesBelow;

// A map iterates in key order, so the list comes out sorted and two maps with the same paths give
// equal lists. Comparing these lists first lets a failure print the paths alone, not the files'
// bytes.
std::vector<std::string> keysOf(const std::map<std::string, std::string>& files) {
    std::vector<std::string> keys;
    for (const auto& file : files) keys.push_back(file.first);
    return keys;
}

// Lists direct entries of any kind, empty folders and links included. The iterator's order is
// unspecified, so only the sort makes two listings comparable.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NewProblem, WritesTheTemplateIntoAMissingOrEmptyFolder) {
    const std::map<std::string, std::string> expected = filesBelow(TEMPLATE_DIR);
    // Guards the comparisons below: with an empty expected map, a writer that wrote nothing would
    // pass.
    ASSERT_TRUE(expected.count("problem.yaml"));
    struct Case {
        const char* title;
        std::string dir;      // inside a fresh folder
        bool existing_empty;  // made empty before
        // Kept apart from dir because the checks need a plain last component:
        // fs::path("pairs/").filename() is empty, while that of "pairs" is the name to look for.
        std::string written;  // where the files land
    };
    const std::vector<Case> cases = {
        {"a missing folder", "pairs", false, "pairs"},
        {"missing parents too", "a/b/pairs", false, "a/b/pairs"},
        {"an empty folder", "pairs", true, "pairs"},
        {"an empty folder named with a slash", "pairs/", true, "pairs"},
        {"an empty folder named through ..", "a/../pairs", true, "pairs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const fs::path base = harness::makeTempDir();
        // Made from written, not dir: for "a/../pairs" only base/pairs exists and "a" does not, so
        // the system could not follow the path as spelled. The last check of the loop then also
        // requires that no "a" was left in base.
        if (c.existing_empty) fs::create_directories(base / c.written);
        package_build::writeNewProblem(base / c.dir);
        const std::map<std::string, std::string> written = filesBelow(base / c.written);
        EXPECT_EQ(keysOf(written), keysOf(expected));
        // count comes before at, which would throw for a missing path and end the test before the
        // other files are compared.
        for (const auto& [path, bytes] : expected)
            EXPECT_TRUE(written.count(path) && written.at(path) == bytes) << path << " differs";
        // Nothing beside it: the folder it was built in is gone.
        EXPECT_EQ(namesIn((base / c.written).parent_path()),
                  std::vector<std::string>{fs::path(c.written).filename().string()});
    }
}

// The folder reads as the problem it means: named after its folder, its tests in the groups that
// its expected results count, every solution with its score, the accepted one the reference.
TEST(NewProblem, TheFolderReadsAsAProblemNamedAfterIt) {
    // The problem's names come from the last component, so the test fixes it inside the fresh
    // folder: "pair_sum" is the short name and, with a space and a capital, "Pair sum".
    const fs::path dir = fs::path(harness::makeTempDir()) / "pair_sum";
    package_build::writeNewProblem(dir);
    const package_build::Problem problem = package_build::loadProblem(dir);
    EXPECT_EQ(problem.name, "Pair sum");
    EXPECT_EQ(problem.short_name, "pair_sum");
    EXPECT_EQ(problem.reference.name, "accepted/lookup");
    // The ranges 1-1, 2-10 and 11-13 join without a gap, and the points 0 + 40 + 60 make the 100
    // of accepted/lookup below.
    EXPECT_EQ(problem_folder::groupLines(problem),
              (std::vector<std::string>{"sample 1-1 0 all", "small 2-10 40 all",
                                        "large 11-13 60 each gated"}));
    EXPECT_EQ(problem_folder::expectedScores(problem),
              (std::vector<std::string>{"accepted/lookup 100", "time_limit_exceeded/all_pairs 60",
                                        "wrong_answer/same_index 0"}));
}

TEST(NewProblem, RefusesAnythingButAMissingOrEmptyFolderAndLeavesItAsItWas) {
    struct Case {
        const char* title;
        // A plain function pointer is enough because the lambdas capture nothing; place does not
        // exist yet when one is called.
        void (*make)(const fs::path& place);
    };
    const std::vector<Case> cases = {
        {"a folder with a file",
         [](const fs::path& place) {
             fs::create_directories(place);
             harness::writeFile(place / "notes.txt", "mine\n");
         }},
        {"a folder with an empty folder",
         [](const fs::path& place) { fs::create_directories(place / "data"); }},
        {"a file", [](const fs::path& place) { harness::writeFile(place, "mine\n"); }},
        {"a link to an empty folder",
         [](const fs::path& place) {
             // The target stands beside the link, so base holds "pairs" and "pairs-target". The
             // folder behind the link is empty, yet the link itself must be refused.
             fs::create_directories(place.string() + "-target");
             fs::create_directory_symlink(place.string() + "-target", place);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const fs::path base = harness::makeTempDir();
        c.make(base / "pairs");
        // Both snapshots are taken after make and before the call. The names show entries that
        // hold no file, such as a link; the map shows changed contents.
        const std::vector<std::string> before = namesIn(base);
        const std::map<std::string, std::string> files = filesBelow(base);
        try {
            package_build::writeNewProblem(base / "pairs");
            // Records the failure without leaving the test, so the comparisons after the catch
            // still show what was changed.
            ADD_FAILURE() << "written";
        } catch (const package_build::Error& error) {
            EXPECT_EQ(
                std::string(error.what()),
                (base / "pairs").string() + " exists and is not an empty folder: nothing written");
        }
        EXPECT_EQ(namesIn(base), before);
        EXPECT_EQ(filesBelow(base), files);
    }
}

TEST(NewProblem, AFolderThatCannotBeWrittenLeavesNothing) {
    const fs::path base = harness::makeTempDir();
    // A regular file as the parent makes creating "pairs" fail for every user, root included, whom
    // permission bits would not stop.
    harness::writeFile(base / "file", "mine\n");
    try {
        package_build::writeNewProblem(base / "file" / "pairs");
        ADD_FAILURE() << "written";
    } catch (const package_build::Error& error) {
        const std::string message = error.what();
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with this text; the system's reason follows it.
        EXPECT_EQ(message.rfind("cannot write the new problem folder " +
                                    (base / "file" / "pairs").string() + ": ",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
    }
    EXPECT_EQ(namesIn(base), std::vector<std::string>{"file"});
    EXPECT_EQ(harness::readFile(base / "file"), "mine\n");
}

}  // namespace
