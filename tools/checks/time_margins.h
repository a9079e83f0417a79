// Check: how far every run lies from the time limit. Where the manifest fixes a group's verdicts
// (no "?"), a run within a factor of three of the limit may come out otherwise on another machine
// or a busier one: a warning. Also the slowest run of the submissions expected to be accepted, and
// the limit that a factor of three over it would give.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/checks/package_check.h"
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

// The check of the package on the submissions' runs; with --margin-reruns 1 the time-outs of
// fixed groups run again under three times the limit.
class TimeMarginsCheck : public PackageCheck {
public:
    std::string key() const override { return "time_margins"; }
    std::string title() const override { return "time margins"; }
    CheckStage stage() const override { return CheckStage::runs; }
    CheckUse use(const CheckContext&) const override { return CheckUse::run(); }
    CheckResult run(const CheckContext& context) const override;
};

}  // namespace package_build
