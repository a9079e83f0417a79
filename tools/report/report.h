// What the package build found: the tests, every run and each submission's results compared with
// the manifest, written as a table for a person and as JSON for programs.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runner/guarantees.h"
#include "tools/core/verdict.h"
#include "tools/checks/check_result.h"
#include "tools/core/json.h"
#include "tools/problem/judgement.h"
#include "tools/problem/manifest.h"
#include "tools/problem/problem.h"

namespace package_build {

// One line per difference from the manifest, naming submission, group and verdicts, and one line
// for scores or runs that the exports judge differently.
std::vector<std::string> mismatches(const SubmissionResult& result);

// The table of submissions by groups: verdicts and slowest time per group, the score against the
// expected one, and "ok" or "MISMATCH" per submission. colour adds ANSI colours for a terminal.
std::string formatTable(const std::vector<ProblemGroup>& groups,
                        const std::vector<SubmissionResult>& results, double time_limit,
                        bool colour);

struct Settings {
    double time_limit = 1;
    uint64_t memory_limit_bytes = 0;
    int jobs = 1;
    double wall_seconds = 0;      // the whole build
    double runs_cpu_seconds = 0;  // every program it ran (submissions, checkers, validator...)
    std::string isolation =
        "none";                   // how submissions ran: "sandbox", or "none" (plain limits only)
    bool control_groups = false;  // whether their process trees were control groups
    std::vector<runner::Guarantee> guarantees;  // what their runs were held to, and by what
    bool enforced(const std::string& guarantee) const;
};

// A part of the build with findings of its own beside the submissions' (a check of the package, an
// export): one line in the summary and one section of report.json.
struct ReportSection {
    std::string name;                     // the section's key in report.json
    bool ok = true;                       // false makes the whole report not as expected
    std::string summary;                  // one line for the terminal
    Json figures;                         // the section's value, from the part's own records
    std::vector<std::string> lines = {};  // further lines for the terminal, after every summary
};

// Where the exports are, named as they will be once the package is in place.
struct ExportFolders {
    std::string ejudge;                // <out>/ejudge
    std::string ejudge_problem;        // <out>/ejudge/problems/<short name>
    std::string cms;                   // <out>/cms/<short name>
    std::string problem_package = {};  // <out>/problem_package/<name>; "" for none
    std::string note = {};  // what the exports lack, for the summary line; "" for nothing
};

// The check as a section of the report: passed or not; for the terminal its line
// ("check  invalid tests    ok        34 of 34 ...") and a line for every problem and warning with
// the command that reproduces it; as JSON its title, status, summary, problems, warnings and
// details.
ReportSection sectionOf(const CheckResult& check);

// The report's section on the exports: their folders and whether they score every submission as
// the valuer does.
ReportSection exportsSection(const ExportFolders& folders,
                             const std::vector<SubmissionResult>& submissions);

// Everything the build found, in one place: the table, report.json and any other view of the
// build are written from here.
struct Report {
    Settings settings;
    std::vector<ProblemGroup> groups;           // the problem's, in order
    std::vector<TestRecord> tests;              // in test order
    std::vector<SubmissionResult> submissions;  // in manifest order
    std::vector<ReportSection> sections;
    bool asExpected() const;  // every submission and every section
};

// The machine-readable report: settings and tests, then every submission with its groups and runs,
// then the sections. Every byte of a string that is not ASCII is written as the character of its
// value (\u00XX), since messages quote bytes of the submissions' files that need not be UTF-8.
std::string formatJson(const Report& report);
// The records as report.json holds them.
void to_json(Json& json, const Settings& settings);
void to_json(Json& json, const TestRecord& test);
void to_json(Json& json, const RunRecord& run);
void to_json(Json& json, const SubmissionResult& result);

// A score through an export: whole points as integers, "-" when there is none.
std::string exportScoreText(const std::optional<double>& score);

}  // namespace package_build
