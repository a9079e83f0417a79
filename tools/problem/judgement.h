// What judging a problem's submissions records: a test as the package holds it, a run's record,
// a submission's result, and how the exports' contest systems judged a run.
//
// The tool's words, one for each thing: a submission is a program that is judged (a problem's
// solutions, those of its submissions/ folder or those its expected results name); a run is one
// submission on one test; the checker judges a run's output and gives a verdict; a judgement is
// what one checker said of one output (its verdict and message); a run's record is its verdict,
// time and memory; a submission's result is its records grouped by the problem's groups, scored
// and compared with what is expected; judging is the stage that runs every submission and judges
// every output. A final path is where a file of the new package will be once the package is in
// place.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/core/verdict.h"
#include "tools/problem/manifest.h"
#include "tools/problem/problem.h"

namespace package_export {

// ejudge's run statuses, as its valuer reads them.
enum EjudgeStatus {
    ejudgeOK = 0,
    ejudgeRunTimeError = 2,
    ejudgeTimeLimit = 3,
    ejudgePresentationError = 4,
    ejudgeWrongAnswer = 5,
    ejudgeCheckFailed = 6,
    ejudgeMemoryLimit = 12,
};

struct ExportJudgement {
    EjudgeStatus ejudge = ejudgeCheckFailed;
    double cms = 0;           // the CMS outcome, 0.0 to 1.0
    bool cms_failed = false;  // the CMS checker failed: a non-zero exit, no score, or a message
                              // that CMS refuses
    std::string cms_message;  // the CMS checker's first line of standard error, or why CMS
                              // refuses it
    // Where the problem package is exported: whether its output validator accepted the output
    // (nothing when it failed), and what it said.
    bool package_judged = false;
    std::optional<bool> package_accepted;
    std::string package_message;
};

// The status ejudge reports to the valuer for a verdict: 0 for OK, which the valuer counts as
// passed, and ejudge's codes otherwise.
EjudgeStatus valuerStatus(package_build::Verdict verdict);

}  // namespace package_export

namespace package_build {

struct TestRecord {
    int number = 0;
    std::string name;    // as the problem's plan names it
    std::string source;  // where the test came from: a file of the problem or a generator run
    long size = 0;       // its size for the report and the plot, in size_label's unit
    std::string size_label = "bytes";  // "n" (a count the problem names) or "bytes"
    uint64_t bytes = 0;                // size of the test file
};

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

}  // namespace package_build
