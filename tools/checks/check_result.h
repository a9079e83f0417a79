// What one package check found, in the form every check shares: a line for the summary table,
// the problems that fail the build, the warnings that do not, and its section of report.json.
// Every problem is listed, not only the first, each with a way to see it again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tools/core/task_pool.h"
#include "tools/core/json.h"

namespace package_build {

// Where a check keeps the files its findings name. The package is built beside --out and moved
// there afterwards, so the findings name the files where they will then be.
struct KeepFolder {
    KeepFolder(const std::string& folder) : written(folder), final_path(folder) {}
    KeepFolder(const std::string& written, const std::string& final_path)
        : written(written), final_path(final_path) {}
    std::string written;     // where the check writes them
    std::string final_path;  // the same folder where the package will stand: the findings name it
};

struct CheckFinding {
    std::string what;       // what failed, naming the test, rule, submission or bound
    std::string reproduce;  // a command that shows it again; empty when there is none
};

struct CheckResult {
    std::string key;      // the section's name in report.json: "invalid_tests"
    std::string title;    // the table's name for it: "invalid tests"
    bool ran = true;      // false when the check is off (it is then neither passed nor failed)
    std::string summary;  // what was checked, in one line
    std::vector<CheckFinding> problems;  // each fails the build
    std::vector<CheckFinding> warnings;  // shown and reported, the build still passes
    // The check's own members of its section, after those every check has; from its own records.
    Json details = Json::object();

    bool passed() const { return problems.empty(); }
    std::string status() const;  // "ok", "warning", "FAILED" or "off"
};

void to_json(Json& json, const CheckFinding& finding);

// How a check runs the package's programs, so that the pipeline can bring its limits and
// threads and a test can bring a faulty program. A finished run with what it printed on
// standard output and standard error, in that order.
struct ProgramRun {
    runner::RunOutcome run;
    std::string output;
};
using RunValidator = std::function<ProgramRun(const std::string& test_path)>;

// How a validator run ended, in words: "accepted", "rejected: FAIL ...", "exit code 1: ...",
// "killed by signal 11", "over the time limit" or why it could not start.
std::string validatorEnd(const ProgramRun& run);
// A rejection is exit code 3 with a verdict line; a crash or a time-out is not one.
bool rejected(const ProgramRun& run);

// The text as one word of a shell command: as it is where the shell reads it so, else quoted.
std::string shellWord(const std::string& text);

// A shell command that feeds the file to the program: "/x/validator < /y/test.dat", with paths
// quoted where the shell needs it.
std::string feedCommand(const std::string& program, const std::string& file);

}  // namespace package_build
