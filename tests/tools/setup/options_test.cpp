#include "tools/setup/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/core/error.h"

using namespace package_build;

namespace {

Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "package_build");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data());
}

// --help returns to main, which prints the usage, instead of ending the process here; what comes
// after it is not read, as before.
TEST(Options, HelpReturnsAndStopsTheParse) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const Options options = parse({"--out", "x", help, "--no-such-option"});
        EXPECT_TRUE(options.help);
    }
    EXPECT_FALSE(parse({"--out", "x"}).help);
    EXPECT_NE(std::string(usage()).find("--stress N"), std::string::npos);
}

TEST(Options, ABadOptionThrowsTheToolsError) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--no-such-option", "1"},
                                                 {"--jobs", "0"},
                                                 {"--out"},
                                                 {"a", "b"}}) {
        SCOPED_TRACE(args[0]);
        EXPECT_THROW(parse(args), Error);
    }
}

}  // namespace
