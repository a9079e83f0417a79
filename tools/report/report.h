// What the package build found: the tests, every run and each submission's results compared with
// the manifest, written as a table for a person and as JSON for programs.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runner/guarantees.h"
#include "tools/core/verdict.h"
#include "tools/exports/judgement.h"
#include "tools/problem/problem.h"
#include "tools/setup/manifest.h"

namespace package_build {

struct RunRecord {
    int test = 0;
    Verdict verdict = Verdict::RE;
    double cpu_seconds = 0;
    long peak_kib = 0;
    int exit_code = -1;  // -1 when the process did not exit by itself
    int signal = 0;
    std::string message;  // the checker's verdict line, or why the run failed
    // How ejudge and CMS judged the run through the exports; nothing when none were written.
    std::optional<package_export::ExportJudgement> exported;
    bool exportsAgree() const;  // both judged it as the verdict says (or nothing was exported)
};

struct GroupResult {
    std::set<Verdict> seen;
    double slowest = 0;  // largest CPU time of a run in the group
    bool matches = false;
};

struct SubmissionResult {
    const SubmissionExpectation* expected = nullptr;
    const std::vector<ProblemGroup>* problem_groups = nullptr;  // what groups holds, one each
    std::vector<RunRecord> runs;                                // one per test, in test order
    std::vector<GroupResult> groups;                            // one per test group
    int score = -1;
    bool score_matches = false;
    long peak_kib = 0;
    // The scores through the exports' own rules; nothing when none were written.
    std::optional<int> ejudge_score;
    std::optional<double> cms_score;
    bool somewhere_matches = true;  // the expectation's rule over all tests, where it has one
    bool exportsAgree() const;      // both scores equal score, and every run agrees
    bool matches() const;           // every group, the rule over all tests, the score, the exports
};

// Groups the runs (one per test, test 1 first) by the problem's groups and compares them with
// the expectation; the result refers to both, which outlive it.
SubmissionResult summarize(const SubmissionExpectation& expected, std::vector<RunRecord> runs,
                           int score, const std::vector<ProblemGroup>& groups);

// One line per difference from the manifest, naming submission, group and verdicts, and one line
// for scores or runs that the exports judge differently.
std::vector<std::string> mismatches(const SubmissionResult& result);

// The table of submissions by groups: verdicts and slowest time per group, the score against the
// expected one, and "ok" or "MISMATCH" per submission. colour adds ANSI colours for a terminal.
std::string formatTable(const std::vector<ProblemGroup>& groups,
                        const std::vector<SubmissionResult>& results, double time_limit,
                        bool colour);

struct TestRecord {
    int number = 0;
    std::string name;    // as the problem's plan names it
    std::string source;  // where the test came from: a file of the problem or a generator run
    long size = 0;       // its size for the report and the plot, in size_label's unit
    std::string size_label = "bytes";  // "n" (a count the problem names) or "bytes"
    uint64_t bytes = 0;                // size of the test file
};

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

// A value of report.json, its members in the order they were added. Strings hold bytes as the
// records have them; formatJson makes them text.
using Json = nlohmann::ordered_json;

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

std::string fixed(double value, int decimals);  // value with that many decimals, as printed
// value as fixed prints it, for report.json: 7.5013 with 3 decimals is 7.501.
double rounded(double value, int decimals);
// A score through an export: whole points as integers, "-" when there is none.
std::string exportScoreText(const std::optional<double>& score);

}  // namespace package_build
