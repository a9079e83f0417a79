// A problem as the package build sees it, read from the problem.yaml of its folder: its
// programs, how submissions read and write, the test plan, the groups and what every submission is
// expected to get. Every stage of the build works from here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/core/error.h"
#include "tools/problem/manifest.h"

namespace package_build {

// Where a program comes from: sources of the problem folder, which the build compiles, or a
// program of --bin, built elsewhere.
struct ProgramSource {
    std::string name;               // how the build names it: "validator", "accepted/sol"
    std::filesystem::path sources;  // a source file or a folder of them; empty for a bin program
    std::string bin;                // the program's name in --bin; empty for sources
    bool fromBin() const { return !bin.empty(); }
};

// The build's name for a generator of the plan: "generator:NAME".
inline std::string generatorProgram(const std::string& name) { return "generator:" + name; }
// And a mutator's: "mutator:NAME".
inline std::string mutatorProgram(const std::string& name) { return "mutator:" + name; }

// One entry of the test plan, which makes the tests first to last.
struct TestSource {
    enum class Kind {
        file,      // a hand-made file of the problem folder
        generate,  // a generator run per test, writing the test to standard output
        files,     // one generator run writing the tests into its folder, named by test number
    };
    Kind kind = Kind::file;
    int first = 0, last = 0;        // the tests it makes, inclusive
    std::filesystem::path file;     // for a file: inside the problem folder
    std::string generator;          // for a run: the generator's name
    std::vector<std::string> args;  // and its arguments (a counted run adds 1, 2, ...)
    bool counted = false;           // the run's arguments end with the test's place in it
    std::string name;               // the entry's name, where the plan gives one
    // How many of its tests the stress check makes anew with further seeds: all of a generator
    // run's (-1) unless the plan says fewer; none of a file's.
    int stress = 0;
    std::string command() const;             // "gen 10 20" as the plan writes it
    std::string commandFor(int test) const;  // the run that makes test: "gen 10 20 3" counted
    // The arguments of the run that makes test (its place appended when counted).
    std::vector<std::string> argsFor(int test) const;
};

struct PlannedTest {
    int number = 0;
    std::string name;    // as the report names it
    std::string source;  // where it comes from: the file (relative to the folder) or the command
    size_t group = 0;    // index in Problem::groups
};

struct ProblemGroup {
    std::string name;
    int first = 0, last = 0;  // its tests, inclusive
    int points = 0;
    enum class Scoring { all, each } scoring = Scoring::all;
    std::vector<size_t> require_pass;  // indices of groups that must all pass first
    int tests() const { return last - first + 1; }
};

struct Io {
    std::string input = "stdin", output = "stdout";  // or file names in the submission's folder
    bool standardInput() const { return input == "stdin"; }
    bool standardOutput() const { return output == "stdout"; }
};

// A source file that the build compiles: C++ (.cpp) or C (.c), the compile table's languages.
bool isSourceFile(const std::filesystem::path& path);

struct CompileTable {
    std::map<std::string, std::string> commands;  // by extension: "cpp", "c"
    std::string static_flags = "-static";
};

struct ProblemChecks {
    std::vector<std::string> mutations = {"text"};  // rule sets
    std::vector<std::string> skip_mutations;        // rule names left out
    std::string limits_reached = "bounds";          // "bounds", or "" for none
    // What a test's size is in the report and the plot: "first_number" (the test's first token),
    // the name of a validator read, or "" for its bytes.
    std::string size;
};

struct ProblemExports {
    std::optional<bool> problem_package;  // unset: where the problem uses standard input and output
    std::optional<std::vector<int>> public_tests;
};

struct Problem {
    std::filesystem::path folder;  // absolute
    std::filesystem::path yaml;    // folder/problem.yaml
    std::string name, short_name;
    double time_limit = 1;
    uint64_t memory_mib = 256, output_mib = 64;
    Io io;

    ProgramSource validator, checker, reference;
    std::map<std::string, std::string> checker_builds;  // a bin checker's exported builds
    std::optional<ProgramSource> valuer;
    std::map<std::string, ProgramSource> generators;
    std::map<std::string, ProgramSource> mutators;  // a checks.mutations set may name one
    std::vector<ProgramSource> submissions;  // in name order, bin programs last in their order
    CompileTable compile;

    std::vector<TestSource> sources;
    std::vector<PlannedTest> tests;  // test 1 first
    std::vector<ProblemGroup> groups;
    Manifest expected;  // one row for every submission, in the submissions' order

    std::filesystem::path invalid_inputs;  // may be missing
    std::filesystem::path statement;       // may be missing: the exports then say so
    ProblemChecks checks;
    ProblemExports exports;

    int testCount() const { return static_cast<int>(tests.size()); }
    const ProblemGroup& groupOf(int test) const { return groups[tests.at(test - 1).group]; }
    size_t groupIndexOf(int test) const { return tests.at(test - 1).group; }
    const ProgramSource* submission(const std::string& name) const;
};

// "test 1", "tests 2-11": the tests of a group, as tables name it.
std::string groupTitle(const ProblemGroup& group);

// The bounds of a submission's limits, in problem.yaml and on the command line alike.
inline constexpr double kLeastTimeLimit = 0.01, kMostTimeLimit = 1000;  // CPU seconds
inline constexpr long kMostMemoryMib = 1 << 20;                         // 0 for none

// What the command line may change of a problem.
struct ProblemOverrides {
    std::optional<double> time_limit;
    std::optional<uint64_t> memory_mib;
    std::filesystem::path manifest;  // a manifest file in place of the folder's expected results
};

// The names that problem.yaml may give and that the layers above the problem define: given, each
// is checked as the file is read, so that a wrong one is told with its line. mutations(sets,
// skip, mutators) is the first unknown name of the mutation rule sets (built-in ones and the
// problem's mutators) and of the rules of those sets to skip, with what it should have named;
// nothing when every name is known.
struct KnownNames {
    std::function<Refusal(const std::vector<std::string>& sets,
                          const std::vector<std::string>& skip,
                          const std::vector<std::string>& mutators)>
        mutations;
};

// Reads folder/problem.yaml and what it names. A defect of the folder throws Error naming
// the file, the line where there is one, and what was expected.
Problem loadProblem(const std::filesystem::path& folder, const ProblemOverrides& overrides = {},
                    const KnownNames& names = {});

}  // namespace package_build
