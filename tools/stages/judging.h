// The build's main stage: the reference answers, the exports, the checks on the tests and every
// submission of the manifest on every test, all at once on the build's jobs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "tools/core/progress.h"
#include "tools/core/task_pool.h"
#include "tools/exports/exports.h"
#include "tools/report/report.h"
#include "tools/problem/problem.h"
#include "tools/setup/workspace.h"
#include "tools/stages/submission_runs.h"

namespace package_build {

struct Judging {
    std::vector<ReportSection> test_checks;          // the checks on the tests, in their order
    std::vector<SubmissionResult> submissions;       // in manifest order
    std::optional<package_export::Exports> exports;  // as written
};

// What the stage does beside the runs: writes the exports (once every answer is there), and the
// checks on the tests (as tasks of the pool it is given).
struct JudgingSteps {
    std::function<package_export::Exports()> write_exports;
    std::function<std::vector<ReportSection>(TaskPool& pool)> check_tests;
};

// Writes every test's reference answer, then the exports from them, while the checks on the
// tests and the submissions' runs go on; every run is judged once the exports are there (one that
// ends before waits in a list, not on a job). The jobs take the longest tasks first, the
// reference runs before all. When the reference submission is in the manifest, its run that wrote
// an answer is also its judged run. Then every submission is scored and compared with the manifest.
Judging judgePackage(const Problem& problem, const std::vector<TestRecord>& tests,
                     const Workspace& workspace, SubmissionRuns& runs, const JudgingSteps& steps,
                     int jobs, Progress& progress);

}  // namespace package_build
