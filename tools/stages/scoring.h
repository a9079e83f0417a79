// Each solution's runs scored: by the problem's valuer where it has one, else by its groups, and,
// with the exports, through each export's own rules; then compared with what is expected.
#pragma once

#include <vector>

#include "tools/problem/problem.h"
#include "tools/report/report.h"
#include "tools/stages/solver_runs.h"

namespace package_build {

// The valuer's score for one solution's runs, one per test in test order.
int scoreWithValuer(const SolverRuns& runs, const std::string& solver,
                    const std::vector<RunRecord>& records);

// One solution's runs, one per test in test order, scored (with exports, also through each
// export's rules) and compared with what is expected.
SolverResult resultOf(const Problem& problem, const SolverRuns& runs,
                      const package_export::Exports* exports, const SolverExpectation& solver,
                      const std::vector<RunRecord>& records);

}  // namespace package_build
