#include "tools/stages/tests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/tools/stages/scripted_runner.h"
#include "tools/core/error.h"

namespace fs = std::filesystem;
using namespace package_build;

namespace {

const std::string kGenerator = "/fake/gen", kValidator = "/fake/validator";

// A plan of three tests, each a run of one generator with its place as the last argument.
struct Plan {
    Plan() : folder(harness::makeTempDir()), workspace(folder / "package") {
        programs.add(generatorProgram("gen"), kGenerator);
        TestSource source;
        source.kind = TestSource::Kind::generate;
        source.first = 1;
        source.last = 3;
        source.generator = "gen";
        source.args = {"5"};
        source.counted = true;
        problem.sources = {source};
        for (int test = 1; test <= 3; ++test)
            problem.tests.push_back(
                {test, "test " + std::to_string(test), source.commandFor(test)});
    }
    ~Plan() { fs::remove_all(folder); }

    fs::path folder;
    Workspace workspace;
    Problem problem;
    Programs programs;
    scripted::Runner runner;
    Progress progress{false};
};

// Each test of a generator run per test is what the run wrote on its standard output; the first
// run that fails, in plan order, stops the build with its command and what it said.
TEST(MakeTests, GeneratorRunsWriteTheTestsAndTheFirstFailureStopsTheBuild) {
    Plan plan;
    plan.runner.on(kGenerator, [](const ProgramCall& call) {
        const std::string place = call.argv.back();
        if (place == "3") return scripted::exited(2, "", "no such shape\n");
        scripted::writeFile(call.streams.stdout_path, "test " + place + "\n");
        return scripted::exited(0);
    });
    runner::Limits limits;
    try {
        makeTests(plan.problem, plan.programs, limits, plan.workspace, 2, plan.progress,
                  plan.runner);
        ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "test 3: gen 5 3 failed: exit code 2: no such shape");
    }

    plan.runner.on(kGenerator, [](const ProgramCall& call) {
        scripted::writeFile(call.streams.stdout_path, "test " + call.argv.back() + "\n");
        return scripted::exited(0);
    });
    const std::vector<TestRecord> tests = makeTests(plan.problem, plan.programs, limits,
                                                    plan.workspace, 2, plan.progress, plan.runner);
    ASSERT_EQ(tests.size(), 3u);
    for (int test = 1; test <= 3; ++test) {
        EXPECT_EQ(harness::readFile(plan.workspace.test(test).string()),
                  "test " + std::to_string(test) + "\n");
        EXPECT_EQ(tests[test - 1].bytes, 7u);
        EXPECT_EQ(tests[test - 1].source, "gen 5 " + std::to_string(test));
    }
}

// Every invalid test is named, with where it came from and what the validator said; a test whose
// lines end with LF alone, rejected at a line end, gets a hint.
TEST(ValidateTests, EveryInvalidTestIsNamedAtOnce) {
    Plan plan;
    std::vector<TestRecord> tests(3);
    for (int test = 1; test <= 3; ++test) {
        tests[test - 1].number = test;
        tests[test - 1].source = "gen 5 " + std::to_string(test);
        harness::writeFile(plan.workspace.test(test).string(),
                           test == 2 ? "1\n" : std::to_string(test) + "\r\n");
    }
    plan.runner.on(kValidator, [](const ProgramCall& call) {
        const std::string bytes = scripted::readFile(call.streams.stdin_path);
        if (bytes == "1\n") return scripted::exited(3, "", "FAIL Expected EOLN (stdin)\n");
        if (bytes == "3\r\n") return scripted::killed(11);
        return scripted::exited(0);
    });
    const Validator validator(kValidator, runner::Limits{}, plan.folder, plan.runner);
    try {
        validateTests(validator, plan.workspace, tests, 2, plan.progress);
        ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "test 2 (gen 5 2) is invalid: validator exit code 3: FAIL Expected EOLN "
                     "(stdin) (its lines end with LF alone; strict reads take CR LF)\n"
                     "test 3 (gen 5 3) is invalid: validator killed by signal 11");
    }
    EXPECT_EQ(plan.runner.callsOf(kValidator).size(), 3u);
}

}  // namespace
