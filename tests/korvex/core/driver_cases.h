// Scenario tables for the core driver: bytes on standard input, fixture files, the
// operations to run, and the exact standard output and exit status expected.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/harness.h"

namespace core_cases {

using Files = std::vector<std::pair<std::string, std::string>>;

struct Case {
    const char* title;
    std::string input;              // standard input
    std::vector<std::string> args;  // driver operations
    std::string out;                // exact standard output
    int status;
    Files files = {};  // fixture files written into the working folder first
    std::optional<std::string> result = std::nullopt;  // expected bytes of result.txt, if any
    // Exact standard error. Left out, it is empty, except that a failing strict case writes
    // one position line there.
    std::optional<std::string> err = std::nullopt;
};

// Operations on standard input bound as the test input, lenient or strict.
inline std::vector<std::string> lenient(std::vector<std::string> ops) {
    ops.insert(ops.begin(), "stdin");
    return ops;
}
inline std::vector<std::string> strict(std::vector<std::string> ops) {
    ops.insert(ops.begin(), {"stdin", "strict"});
    return ops;
}

// The verdict line of a reading error on standard input.
inline std::string failStdin(const std::string& message) {
    return "FAIL " + message + " (stdin)\n";
}

// The line a failed strict read adds on standard error.
inline const std::regex kPosition("First byte not accepted: line [0-9]+, column [0-9]+\n");

// Runs one case on the driver built from the split headers and on the one built from
// the single-file header; both must give exactly the expected bytes.
inline void check(const Case& c) {
    for (const char* driver : {"korvex_core_driver", "korvex_core_driver_single"}) {
        SCOPED_TRACE(std::string(c.title) + " / " + driver);
        std::string work = harness::makeTempDir();
        for (const auto& file : c.files) harness::writeFile(work + "/" + file.first, file.second);
        harness::Result r =
            harness::run(std::string(DRIVER_DIR) + "/" + driver, c.args, c.input, work);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status);
        const bool strict = std::find(c.args.begin(), c.args.end(), "strict") != c.args.end();
        if (c.err)
            EXPECT_EQ(r.err, *c.err);
        else if (strict && c.status != 0)
            EXPECT_TRUE(std::regex_match(r.err, kPosition)) << r.err;
        else
            EXPECT_EQ(r.err, "");
        if (c.result) {
            ASSERT_TRUE(harness::fileExists(work + "/result.txt"));
            EXPECT_EQ(harness::readFile(work + "/result.txt"), *c.result);
        }
    }
}

inline void checkAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) check(c);
}

}  // namespace core_cases
