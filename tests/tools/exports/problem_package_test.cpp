// The export in the problem package format: the folder it writes for a small problem (the sum of
// two integers: a sample, a group scored all or nothing and a gated group scored test by test),
// read back with yaml-cpp; the problems it refuses; the checker compiled from the exported
// folder as a contest system compiles it, and the judging by the output-validator protocol.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/common/harness.h"
#include "tools/exports/cms.h"
#include "tools/exports/problem_package.h"

namespace {

namespace fs = std::filesystem;
using namespace package_export;
using package_build::ProblemGroup;

// The build's own runner: these tests run the exported programs for real.
const package_build::SandboxRunner kRunner;
const ProblemGroup::Scoring all = ProblemGroup::Scoring::all, each = ProblemGroup::Scoring::each;

const fs::path kFixture = fs::path(SOURCE_DIR) / "tests/tools/exports/fixtures/sum";

// The sum problem's five tests and their answers, as the package build writes them.
const std::pair<const char*, const char*> kTests[] = {{"1 2\n", "3\n"},
                                                      {"2 2\n", "4\n"},
                                                      {"-5 5\n", "0\n"},
                                                      {"1000000000 1000000000\n", "2000000000\n"},
                                                      {"-7 -8\n", "-15\n"}};

ProblemPackageSettings sumProblem() {
    const std::string tests = harness::makeTempDir();
    for (int k = 1; k <= 5; ++k) {
        const std::string stem = tests + "/00" + std::to_string(k);
        harness::writeFile(stem + ".dat", kTests[k - 1].first);
        harness::writeFile(stem + ".ans", kTests[k - 1].second);
    }
    ProblemPackageSettings settings;
    settings.name = "Sum: two integers";
    settings.short_name = "Sum";
    settings.tests_dir = tests;
    settings.groups = {
        {"sample", 1, 1, 0, all, {}}, {"small", 2, 3, 40, all, {}}, {"large", 4, 5, 60, each, {1}}};
    settings.time_limit = 1;
    settings.memory_mib = 256;
    settings.korvex_header = KORVEX_SINGLE_HEADER;
    settings.checker = {{"checker.cpp", kFixture / "checker.cpp"}};
    settings.validator = {{"validator.cpp", kFixture / "validator.cpp"}};
    settings.statement_pdf = tests + "/statement.pdf";
    harness::writeFile(settings.statement_pdf, "%PDF-1.4 the statement\n");
    settings.submissions = {{"accepted", "sum", {{"sum.cpp", kFixture / "sum.cpp"}}}};
    return settings;
}

using harness::filesBelow;

std::set<std::string> keysOf(const YAML::Node& map) {
    std::set<std::string> keys;
    for (const auto& item : map) keys.insert(item.first.as<std::string>());
    return keys;
}

TEST(ProblemPackage, WritesTheFormatsLayout) {
    const ProblemPackageSettings settings = sumProblem();
    const fs::path out = harness::makeTempDir();
    const fs::path package = writeProblemPackage(out, settings);
    EXPECT_EQ(package, out / "problem_package" / "sum");

    const std::map<std::string, std::string> files = filesBelow(package);
    std::set<std::string> names;
    for (const auto& file : files) names.insert(file.first);
    // "small" sorts after "large": the folders are numbered so that the format's order of
    // groups, by name, is the test order, and the gate names a group before it.
    EXPECT_EQ(names, (std::set<std::string>{"problem.yaml",
                                            "data/sample/001.in",
                                            "data/sample/001.ans",
                                            "data/secret/1-small/002.in",
                                            "data/secret/1-small/002.ans",
                                            "data/secret/1-small/003.in",
                                            "data/secret/1-small/003.ans",
                                            "data/secret/1-small/test_group.yaml",
                                            "data/secret/2-large/004.in",
                                            "data/secret/2-large/004.ans",
                                            "data/secret/2-large/005.in",
                                            "data/secret/2-large/005.ans",
                                            "data/secret/2-large/test_group.yaml",
                                            "output_validator/checker.cpp",
                                            "output_validator/korvex.h",
                                            "input_validators/validator/validator.cpp",
                                            "input_validators/validator/korvex.h",
                                            "input_validators/validator/build",
                                            "input_validators/validator/run",
                                            "statement/problem.en.pdf",
                                            "submissions/accepted/sum.cpp"}));
    EXPECT_EQ(files.at("statement/problem.en.pdf"), "%PDF-1.4 the statement\n");
    EXPECT_EQ(files.at("input_validators/validator/korvex.h"),
              harness::readFile(KORVEX_SINGLE_HEADER));
    EXPECT_EQ(files.at("data/sample/001.in"), kTests[0].first);
    EXPECT_EQ(files.at("data/secret/2-large/005.ans"), kTests[4].second);
    EXPECT_EQ(files.at("output_validator/checker.cpp"),
              harness::readFile(kFixture / "checker.cpp"));
    EXPECT_EQ(files.at("submissions/accepted/sum.cpp"), harness::readFile(kFixture / "sum.cpp"));
    const std::string header = harness::readFile(KORVEX_SINGLE_HEADER);
    const std::string& copy = files.at("output_validator/korvex.h");
    ASSERT_GT(copy.size(), header.size());
    EXPECT_EQ(copy.substr(copy.size() - header.size()), header);
    EXPECT_NE(copy.substr(0, copy.size() - header.size()).find("#define PROBLEM_PACKAGE\n"),
              std::string::npos);

    const YAML::Node problem = YAML::Load(files.at("problem.yaml"));
    EXPECT_EQ(keysOf(problem),
              (std::set<std::string>{"problem_format_version", "type", "name", "uuid", "limits"}));
    EXPECT_EQ(problem["problem_format_version"].as<std::string>(), "2025-09");
    EXPECT_EQ(problem["type"].as<std::string>(), "scoring");
    EXPECT_EQ(problem["name"].as<std::string>(), "Sum: two integers");
    EXPECT_EQ(problem["uuid"].as<std::string>(), problemUuid("Sum"));
    EXPECT_EQ(keysOf(problem["limits"]), (std::set<std::string>{"time_limit", "memory"}));
    EXPECT_EQ(problem["limits"]["time_limit"].as<double>(), 1.0);
    EXPECT_EQ(problem["limits"]["memory"].as<int>(), 256);
    // The version is plain text, as the format writes it, and the colon of the name is quoted.
    EXPECT_EQ(files.at("problem.yaml"),
              "problem_format_version: 2025-09\ntype: scoring\nname: \"Sum: two integers\"\n"
              "uuid: " +
                  problemUuid("Sum") + "\nlimits:\n  time_limit: 1\n  memory: 256\n");

    const YAML::Node small = YAML::Load(files.at("data/secret/1-small/test_group.yaml"));
    EXPECT_EQ(keysOf(small), (std::set<std::string>{"max_score", "score_aggregation"}));
    EXPECT_EQ(small["max_score"].as<int>(), 40);
    EXPECT_EQ(small["score_aggregation"].as<std::string>(), "pass-fail");
    const YAML::Node large = YAML::Load(files.at("data/secret/2-large/test_group.yaml"));
    EXPECT_EQ(keysOf(large),
              (std::set<std::string>{"max_score", "score_aggregation", "require_pass"}));
    EXPECT_EQ(large["max_score"].as<int>(), 60);
    EXPECT_EQ(large["score_aggregation"].as<std::string>(), "sum");
    EXPECT_EQ(large["require_pass"].as<std::vector<std::string>>(),
              std::vector<std::string>{"secret/1-small"});

    // A name that a YAML 1.1 reader takes for a number or for true is quoted too.
    for (const std::string name : {"2048", "Yes"}) {
        ProblemPackageSettings named = sumProblem();
        named.name = name;
        const YAML::Node read = YAML::Load(
            harness::readFile(writeProblemPackage(harness::makeTempDir(), named) / "problem.yaml"));
        EXPECT_EQ(read["name"].as<std::string>(), name);
        EXPECT_EQ(read["name"].Tag(), "!") << name;
    }
}

TEST(ProblemPackage, SameBytesOnEveryWrite) {
    const ProblemPackageSettings settings = sumProblem();
    const fs::path out = harness::makeTempDir();
    const std::map<std::string, std::string> first = filesBelow(writeProblemPackage(out, settings));
    // Written again over itself, and into another package folder.
    EXPECT_EQ(filesBelow(writeProblemPackage(out, settings)), first);
    EXPECT_EQ(filesBelow(writeProblemPackage(harness::makeTempDir(), settings)), first);
    for (const fs::directory_entry& entry : fs::directory_iterator(out / "problem_package"))
        EXPECT_EQ(entry.path().filename(), "sum") << "left beside the package";
}

TEST(ProblemPackage, UuidIsNameBasedOnTheShortName) {
    // Known answers of the version 5 uuid in the build's namespace, from another implementation.
    EXPECT_EQ(problemUuid("sum"), "ac847737-0eee-5f15-8ba4-85e0e71ec010");
    EXPECT_EQ(problemUuid("road-network"), "0cccabbc-1f84-571b-98d6-ff6a2a854cee");
    EXPECT_NE(problemUuid("Sum"), problemUuid("sum"));
}

TEST(ProblemPackage, FolderNameKeepsLowerCaseLettersAndDigits) {
    EXPECT_EQ(packageFolderName("Road-Network_2"), "roadnetwork2");
    EXPECT_EQ(packageFolderName("sum"), "sum");
    EXPECT_EQ(packageFolderName("-_-"), "");
}

TEST(ProblemPackage, GroupsAndLimitsByTheFormatsRules) {
    struct Case {
        const char* name;
        std::vector<ProblemGroup> groups;
        double time_limit;
        uint64_t memory_mib, output_mib;
        std::string yaml_tail;                           // problem.yaml from its type on
        std::map<std::string, std::string> test_groups;  // every test_group.yaml, by folder
    };
    const std::string uuid = "uuid: " + problemUuid("Sum") + "\n";
    const Case cases[] = {
        {"no points at all: a pass-fail problem, whose groups are plain folders",
         {{"sample", 1, 1, 0, all, {}}, {"rest", 2, 5, 0, all, {}}},
         2,
         0,
         0,
         "name: \"Sum: two integers\"\n" + uuid + "limits:\n  time_limit: 2\n",
         {}},
        {"names in test order are kept; a gate on the sample; points that are not 100",
         {{"g0", 1, 1, 0, all, {}}, {"g1", 2, 3, 20, all, {0}}, {"g2", 4, 5, 30, each, {1}}},
         0.5,
         64,
         16,
         "type: scoring\nname: \"Sum: two integers\"\n" + uuid +
             "limits:\n  time_limit: 0.5\n  time_resolution: 0.5\n  memory: 64\n  output: 16\n",
         {{"data/secret/g1",
           "max_score: 20\nscore_aggregation: pass-fail\nrequire_pass: [sample]\n"},
          {"data/secret/g2", "max_score: 30\nscore_aggregation: sum\nrequire_pass: [secret/g1]\n"},
          {"data/secret", "max_score: 50\n"}}},
        {"a first group with points is no sample",
         {{"all", 1, 5, 100, each, {}}},
         1,
         256,
         0,
         "type: scoring\nname: \"Sum: two integers\"\n" + uuid +
             "limits:\n  time_limit: 1\n  memory: 256\n",
         {{"data/secret/all", "max_score: 100\nscore_aggregation: sum\n"}}},
    };
    for (const Case& c : cases) {
        ProblemPackageSettings settings = sumProblem();
        settings.groups = c.groups;
        settings.time_limit = c.time_limit;
        settings.memory_mib = c.memory_mib;
        settings.output_mib = c.output_mib;
        const fs::path package = writeProblemPackage(harness::makeTempDir(), settings);
        EXPECT_EQ(harness::readFile(package / "problem.yaml"),
                  "problem_format_version: 2025-09\n" + c.yaml_tail)
            << c.name;
        std::map<std::string, std::string> test_groups;
        for (const auto& file : filesBelow(package))
            if (fs::path(file.first).filename() == "test_group.yaml")
                test_groups[fs::path(file.first).parent_path().string()] = file.second;
        EXPECT_EQ(test_groups, c.test_groups) << c.name;
        // Every test is in the folder of its group, once.
        int tests = 0;
        for (const ProblemGroup& group : c.groups)
            for (int test = group.first; test <= group.last; ++test, ++tests) {
                const std::string folder =
                    &group == &c.groups[0] && c.groups.size() > 1 && group.points == 0
                        ? "data/sample"
                        : "data/secret/" + group.name;
                EXPECT_TRUE(fs::exists(package / folder / ("00" + std::to_string(test) + ".in")))
                    << c.name << ": test " << test;
            }
        int written = 0;
        for (const auto& file : filesBelow(package))
            written += fs::path(file.first).extension() == ".in";
        EXPECT_EQ(written, tests) << c.name;
    }
}

TEST(ProblemPackage, RefusesWhatTheFormatCannotHoldAndWritesNothing) {
    struct Case {
        const char* name;
        void (*change)(ProblemPackageSettings&);
        std::string reason;
    };
    const Case cases[] = {
        {"output to a file", [](ProblemPackageSettings& s) { s.output = "sum.out"; },
         "submissions write sum.out, and an output validator of the problem package format reads "
         "a submission's standard output only"},
        {"input from a file", [](ProblemPackageSettings& s) { s.input = "sum.in"; },
         "submissions read sum.in, and this export gives submissions their test on standard input "
         "only"},
        {"a gate behind a group scored test by test",
         [](ProblemPackageSettings& s) {
             s.groups = {{"a", 1, 2, 50, each, {}}, {"b", 3, 5, 50, all, {0}}};
         },
         "group b requires group a, which is scored test by test: the problem package format "
         "lets a group require only groups scored all or nothing"},
        {"a group name that is no file name",
         [](ProblemPackageSettings& s) { s.groups[1].name = "sm all"; },
         "the group name \"sm all\" cannot name a folder of the package"},
        {"groups that skip a test", [](ProblemPackageSettings& s) { s.groups[2].first = 5; },
         "group large does not hold the tests that follow the group before"},
        {"a checker without sources", [](ProblemPackageSettings& s) { s.checker.clear(); },
         "the checker has no sources for the package"},
        {"a checker file named as the library",
         [](ProblemPackageSettings& s) {
             s.checker.push_back({"korvex.h", kFixture / "sum.cpp"});
         },
         "the checker's file \"korvex.h\" cannot be named so in the package (a plain file name, "
         "not korvex.h)"},
        {"a checker file in a subfolder",
         [](ProblemPackageSettings& s) {
             s.checker.push_back({"checker/judge.h", kFixture / "sum.cpp"});
         },
         "the checker's file \"checker/judge.h\" cannot be named so in the package (a plain file "
         "name, not korvex.h)"},
        {"a validator file named as its program",
         [](ProblemPackageSettings& s) { s.validator[0].name = "run"; },
         "the validator's file \"run\" cannot be named so in the package (a plain file name, not "
         "korvex.h, build, run or validator)"},
        {"a short name without letters", [](ProblemPackageSettings& s) { s.short_name = "--"; },
         "the short name \"--\" has no letter or digit to name the package folder"},
    };
    for (const Case& c : cases) {
        ProblemPackageSettings settings = sumProblem();
        c.change(settings);
        EXPECT_EQ(problemPackageRefusal(settings), c.reason) << c.name;
        const fs::path out = harness::makeTempDir();
        try {
            writeProblemPackage(out, settings);
            ADD_FAILURE() << c.name << ": written";
        } catch (const ExportError& error) {
            EXPECT_EQ(error.what(), "no problem package: " + c.reason) << c.name;
        }
        EXPECT_TRUE(fs::is_empty(out)) << c.name;
    }
    EXPECT_EQ(problemPackageRefusal(sumProblem()), std::nullopt);
}

// The input validator as the format builds and runs a folder with build and run scripts: build
// in a copy of the folder, then run as the validator, 42 for a valid test.
TEST(ProblemPackage, InputValidatorBuildsAndRunsByTheFormatsScripts) {
    const fs::path package = writeProblemPackage(harness::makeTempDir(), sumProblem());
    const fs::path copy = fs::path(harness::makeTempDir()) / "validator";
    fs::copy(package / "input_validators/validator", copy);
    for (const char* script : {"build", "run"})
        EXPECT_NE(fs::status(copy / script).permissions() & fs::perms::owner_exec, fs::perms::none)
            << script;
    const harness::Result build = harness::run((copy / "build").string(), {}, "", copy.string());
    ASSERT_EQ(build.status, 0) << build.err;
    const struct {
        const char* input;
        int status;
    } cases[] = {{"1 2\n", 42},   {"-1000000000 1000000000\n", 42}, {"1  2\n", 43},
                 {"1 2\r\n", 43}, {"1 2000000000\n", 43},           {"", 43}};
    for (const auto& c : cases) {
        const harness::Result r =
            harness::run((copy / "run").string(), {}, c.input, harness::makeTempDir());
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(std::string(c.input)) << r.out;
    }
}

// The output validator compiled from the exported folder alone, with the plain compile a
// contest system uses for a folder of C++ sources: no directive, no include path.
fs::path compileOutputValidator(const fs::path& package) {
    const fs::path binary = package.parent_path() / "output_validator_binary";
    const harness::Result compile = harness::run(
        CXX_COMPILER, {"-std=c++17", "-O2", (package / "output_validator/checker.cpp").string(),
                       "-o", binary.string()});
    EXPECT_EQ(compile.status, 0) << compile.err;
    return binary;
}

TEST(ProblemPackage, ExportedCheckerJudgesByTheOutputValidatorProtocol) {
    const ProblemPackageSettings settings = sumProblem();
    const fs::path package = writeProblemPackage(harness::makeTempDir(), settings);
    const fs::path checker = compileOutputValidator(package);
    const fs::path data = package / "data/secret/1-small";
    using Result = OutputValidatorJudgement::Result;
    struct Case {
        const char* name;
        std::string output, answer;
        Result result;
        std::string message;
    };
    const Case cases[] = {
        {"right", "4\n", "4\n", Result::accepted, "4\n"},
        {"wrong", "5", "4\n", Result::rejected, "5, not 4\n"},
        {"not a number", "four", "4\n", Result::rejected, "Expected integer, but \"four\" found\n"},
        {"nothing", "", "4\n", Result::rejected, "Unexpected end of file - int64 expected\n"},
        {"a jury answer that is no number", "4", "four", Result::failed,
         "Expected integer, but \"four\" found (answer)\n"},
    };
    runner::Limits limits;
    limits.cpu_seconds = limits.wall_seconds = 10;
    for (const Case& c : cases) {
        const fs::path folder = harness::makeTempDir();
        harness::writeFile(folder / "output", c.output);
        harness::writeFile(folder / "answer", c.answer);
        // The answer named relative to the checker's folder, so that its message names it so.
        const OutputValidatorJudgement judgement = judgeAsOutputValidator(
            checker, data / "002.in", "answer", folder / "output", folder, limits, kRunner);
        EXPECT_EQ(judgement.result, c.result) << c.name;
        EXPECT_EQ(judgement.message, c.message) << c.name;
        EXPECT_EQ(judgement.score_multiplier, std::nullopt) << c.name;
    }
}

// Checkers that end otherwise than the protocol says, as shell scripts: each is a failure.
TEST(ProblemPackage, JudgingCallsEveryOtherEndAFailure) {
    struct Case {
        const char* name;
        std::string script;
        OutputValidatorJudgement::Result result;
        std::string message;
        std::optional<double> multiplier;
    };
    using Result = OutputValidatorJudgement::Result;
    const Case cases[] = {
        {"accepted with a score", "printf '0.25\\n' > \"$3/score_multiplier.txt\"; exit 42",
         Result::accepted, "", 0.25},
        {"rejected, reading the output", "cat > \"$3/judgemessage.txt\"; exit 43", Result::rejected,
         "the output", std::nullopt},
        {"exit 0", "echo 'it went well' >&2; exit 0", Result::failed,
         "the checker exited with 0: it went well", std::nullopt},
        {"exit 1 with a message", "echo 'no answer' > \"$3/judgemessage.txt\"; exit 1",
         Result::failed, "no answer\n", std::nullopt},
        {"killed", "kill -9 $$", Result::failed, "the checker was killed by signal 9",
         std::nullopt},
        {"out of time", "exec sleep 5", Result::failed, "the checker ran out of time",
         std::nullopt},
        {"a score that is no number", "echo many > \"$3/score_multiplier.txt\"; exit 42",
         Result::accepted, "", std::nullopt},
    };
    runner::Limits limits;
    limits.cpu_seconds = 5;
    limits.wall_seconds = 0.5;
    for (const Case& c : cases) {
        const fs::path folder = harness::makeTempDir();
        const fs::path checker = folder / "checker.sh";
        harness::writeFile(checker, "#!/bin/sh\n" + c.script + "\n");
        fs::permissions(checker, fs::perms::owner_all);
        harness::writeFile(folder / "output", "the output");
        const OutputValidatorJudgement judgement = judgeAsOutputValidator(
            checker, "/dev/null", "/dev/null", folder / "output", folder, limits, kRunner);
        EXPECT_EQ(judgement.result, c.result) << c.name;
        EXPECT_EQ(judgement.message, c.message) << c.name;
        EXPECT_EQ(judgement.score_multiplier, c.multiplier) << c.name;
    }
}

}  // namespace
