// The package checks as steps of the build: those on the tests while the submissions are judged,
// those on the runs after. Each check is one section of the report.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/core/progress.h"
#include "tools/core/task_pool.h"
#include "tools/report/report.h"
#include "tools/problem/problem.h"
#include "tools/setup/workspace.h"
#include "tools/stages/submission_runs.h"
#include "tools/stages/tests.h"

namespace package_build {

// The names that problem.yaml may give the checks (the mutation rule sets and rules), for
// loadProblem.
KnownNames checkNames();

// The problem's invalid inputs, the mutations of every test and the bounds the tests reach, on
// the validated tests, as tasks of the pool, beside the other tasks there.
std::vector<ReportSection> checkTests(const Problem& problem, const std::vector<TestRecord>& tests,
                                      const std::vector<TestBounds>& bounds,
                                      const Validator& validator, const Workspace& workspace,
                                      TaskPool& pool);

// What the checks on the runs do besides looking at them.
struct RunChecks {
    bool margin_reruns = false;  // time-outs of fixed groups run again under three times the limit
    int stress_seeds = 0;        // further generator seeds; 0 for none
    int jobs = 1;
};

// The time margins of the runs, then the stress tests (a section that says "off" without
// stress seeds); their runs go through runs, on the jobs.
std::vector<ReportSection> checkRuns(const Problem& problem,
                                     const std::vector<SubmissionResult>& results,
                                     const RunChecks& settings, SubmissionRuns& runs,
                                     const Validator& validator, const Workspace& workspace,
                                     Progress& progress);

}  // namespace package_build
