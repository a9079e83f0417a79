#include "tools/stages/programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/harness.h"
#include "tests/tools/stages/scripted_runner.h"
#include "tools/core/error.h"

namespace fs = std::filesystem;
using namespace package_build;

namespace {

// The sandbox as the machine has it: none without bwrap, whatever the mode asks; where bwrap is
// there, an empty run in it decides, and a run that cannot start keeps the plain limits (auto)
// or stops the build (on). The machine is the value given, not this one.
TEST(ChooseIsolation, TheSandboxWhereTheMachineHasItAndItStarts) {
    const fs::path work = harness::makeTempDir();
    Programs programs;
    programs.launcher = "/fake/run_launcher";
    runner::Limits limits;
    limits.cpu_seconds = 1;
    Machine without;
    Machine with;
    with.bwrap = "/fake/bwrap";
    scripted::Runner starts, fails;
    starts.on("/bin/true", [](const ProgramCall&) { return scripted::exited(0); });
    fails.on("/bin/true", [](const ProgramCall&) {
        return scripted::exited(1, "", "bwrap: No permissions to create a new namespace\n");
    });
    using runner::SandboxMode;

    try {
        chooseIsolation(SandboxMode::On, 0, programs, work, limits, without, starts);
        ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "the sandbox cannot start (bwrap is not on PATH); --sandbox on requires it");
    }
    EXPECT_TRUE(starts.calls().empty());

    const runner::Isolation sandboxed =
        chooseIsolation(SandboxMode::On, 2, programs, work, limits, with, starts);
    EXPECT_EQ(sandboxed.bwrap, "/fake/bwrap");
    EXPECT_EQ(sandboxed.processes, 2);
    EXPECT_EQ(sandboxed.launcher, "/fake/run_launcher");
    ASSERT_EQ(starts.calls().size(), 1u);
    EXPECT_EQ(starts.calls()[0].isolation.bwrap, "/fake/bwrap");
    EXPECT_EQ(starts.calls()[0].limits.cpu_seconds, 1);

    testing::internal::CaptureStderr();
    const runner::Isolation plain =
        chooseIsolation(SandboxMode::Auto, 0, programs, work, limits, with, fails);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(plain.bwrap, "");
    EXPECT_EQ(said.rfind("package_build: the sandbox cannot start (exit code 1: bwrap: No "
                         "permissions to create a new namespace); submissions run under the plain "
                         "limits only\n",
                         0),
              0u)
        << said;
    EXPECT_THROW(chooseIsolation(SandboxMode::On, 0, programs, work, limits, with, fails), Error);

    // Off asks nothing of the machine or the runner.
    EXPECT_EQ(chooseIsolation(SandboxMode::Off, 0, programs, work, limits, with, fails).bwrap, "");
    EXPECT_EQ(fails.calls().size(), 2u);
    fs::remove_all(work);
}

}  // namespace
