// Check: how far every run lies from the time limit. Where the manifest fixes a group's verdicts
// (no "?"), a run within a factor of three of the limit may come out otherwise on another machine
// or a busier one: a warning. Also the slowest run of the submissions expected to be accepted, and
// the limit that a factor of three over it would give.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/problem/judgement.h"

namespace package_build {

inline constexpr double kMarginFactor = 3;

// reproduce(submission, test) is the command that runs the submission on the test again. A run
// stopped at the limit tells nothing of its margin above it; given rerun(submission, test), which
// runs it again under three times the limit and returns its CPU seconds, those runs are measured
// too, as tasks of pool.
CheckResult checkTimeMargins(const std::vector<SubmissionResult>& results, double time_limit,
                             const std::function<std::string(const std::string&, int)>& reproduce,
                             const std::function<double(const std::string&, int)>& rerun = nullptr,
                             TaskPool* pool = nullptr);

}  // namespace package_build
