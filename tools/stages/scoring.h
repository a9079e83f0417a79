// Each submission's runs scored: by the problem's valuer where it has one, else by its groups, and,
// with the exports, through each export's own rules; then compared with what is expected.
#pragma once

#include <vector>

#include "tools/problem/problem.h"
#include "tools/report/report.h"
#include "tools/stages/submission_runs.h"

namespace package_build {

// The valuer's score for one submission's runs, one per test in test order.
int scoreWithValuer(const SubmissionRuns& runs, const std::string& submission,
                    const std::vector<RunRecord>& records);

// One submission's runs, one per test in test order, scored (with exports, also through each
// export's rules) and compared with what is expected.
SubmissionResult resultOf(const Problem& problem, const SubmissionRuns& runs,
                          const package_export::Exports* exports,
                          const SubmissionExpectation& submission,
                          const std::vector<RunRecord>& records);

}  // namespace package_build
