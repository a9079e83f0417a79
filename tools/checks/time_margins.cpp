/*
 * Turns the submissions' finished runs into warnings about the time limit and a suggested limit.
 * checkTimeMargins passes once over the runs: it warns at once about those that finished near the
 * limit and sets aside those stopped at it, which it then measures through rerun before writing
 * the details and the summary. TimeMarginsCheck::run supplies the limit, the shell command that
 * repeats a run and, when margin reruns are on, the longer limit and a pool.
 */
#include "tools/checks/time_margins.h"

#include <algorithm>
#include <limits>

#include "tools/core/test_names.h"

namespace package_build {
namespace {

std::string seconds(double value) { return fixed(value, 2) + " s"; }

// Expected to pass every test: OK and nothing else, in every group.
bool expectedAccepted(const SubmissionExpectation& expected) {
    // The set must equal {OK}: a group that requires both OK and TL fails, and so does one with an
    // optional verdict. With no groups at all the answer is true.
    return std::all_of(
        expected.groups.begin(), expected.groups.end(), [](const GroupExpectation& g) {
            return g.optional.empty() && g.required == std::set<Verdict>{Verdict::OK};
        });
}

}  // namespace

CheckResult checkTimeMargins(const std::vector<SubmissionResult>& results, double time_limit,
                             const std::function<std::string(const std::string&, int)>& reproduce,
                             const std::function<double(const std::string&, int)>& rerun,
                             TaskPool* pool) {
    CheckResult result;
    result.key = "time_margins";
    result.title = "time margins";
    size_t checked = 0;
    const RunRecord* slowest = nullptr;
    const SubmissionResult* slowest_submission = nullptr;
    // Points into results, which must stay unchanged until the warnings are written. The group
    // counts from 1, as the messages print it.
    struct Stopped {
        const SubmissionResult* submission;
        const RunRecord* run;
        int group;
        double rerun_seconds = 0;
    };
    std::vector<Stopped> stopped;
    auto warn = [&](const SubmissionResult& submission, const RunRecord& run, int group,
                    const std::string& took) {
        result.warnings.push_back({"sensitive to the time limit: " + submission.expected->name +
                                       " on test " + std::to_string(run.test) + " " + took +
                                       ", where the manifest fixes " + verdictName(run.verdict) +
                                       " for group " + std::to_string(group),
                                   reproduce(submission.expected->name, run.test)});
    };
    for (const SubmissionResult& submission : results) {
        const std::vector<ProblemGroup>& groups = *submission.problem_groups;
        const bool accepted = expectedAccepted(*submission.expected);
        for (const RunRecord& run : submission.runs) {
            // Done before the group filter below, so a run counts here even if its test lies in no
            // group. The strict comparison keeps the earliest of equally slow runs.
            if (accepted && (!slowest || run.cpu_seconds > slowest->cpu_seconds)) {
                slowest = &run;
                slowest_submission = &submission;
            }
            // Both ends of a group's range belong to it. The index found here is also used in
            // expected->groups, so the two lists must have the same order.
            size_t g = 0;
            while (g < groups.size() && (run.test < groups[g].first || run.test > groups[g].last))
                ++g;
            if (g == groups.size() || !submission.expected->groups[g].optional.empty()) continue;
            // With a limit of 2 s, a run of 0.7 s gives 2.1 and is warned about, while one of 0.6
            // s gives 1.8 and is not.
            ++checked;
            // A run stopped at the limit says only that it needs more; how much more is unknown.
            if (run.verdict == Verdict::TL)
                stopped.push_back({&submission, &run, static_cast<int>(g) + 1});
            else if (run.cpu_seconds * kMarginFactor > time_limit)
                warn(submission, run, static_cast<int>(g) + 1,
                     "took " + seconds(run.cpu_seconds) + " of the " + seconds(time_limit) +
                         " limit");
        }
    }
    size_t close_above = 0;
    if (rerun && pool) {
        // Each task writes only its own element and the vector no longer grows, so no lock is
        // needed. The values are read only after forEach has returned.
        pool->forEach(
            stopped.size(),
            [&](size_t i) {
                stopped[i].rerun_seconds =
                    rerun(stopped[i].submission->expected->name, stopped[i].run->test);
            },
            nullptr);
        // Going through them in the order they were found keeps the warnings independent of which
        // rerun ended first. With a limit of 2 s, a rerun of 4.5 s is under 6 s and gets a
        // warning; an infinite one does not.
        for (const Stopped& s : stopped)
            if (s.rerun_seconds < kMarginFactor * time_limit) {
                ++close_above;
                warn(*s.submission, *s.run, s.group,
                     "needs " + seconds(s.rerun_seconds) + ", less than three times the " +
                         seconds(time_limit) + " limit");
            }
    }
    result.details = {
        {"factor", static_cast<int>(kMarginFactor)},
        {"fixed_runs", checked},
        {"stopped_at_limit", stopped.size()},
        {"stopped_measured", static_cast<bool>(rerun)},
    };
    result.summary = std::to_string(checked) + " runs of fixed groups checked";
    if (!stopped.empty() && rerun)
        result.summary += " (" + std::to_string(stopped.size()) +
                          " stopped at the limit, run again under three times it: " +
                          std::to_string(close_above) + " finished there)";
    else if (!stopped.empty())
        result.summary += " (" + std::to_string(stopped.size()) +
                          " stopped at the limit, time above it not measured)";
    // Null when no submission expected to be accepted has a run; then no limit is suggested.
    if (slowest) {
        result.details["slowest_accepted"] = {
            {"solver", slowest_submission->expected->name},  // the key before "submission"
            {"submission", slowest_submission->expected->name},
            {"test", slowest->test},
            {"cpu_seconds", rounded(slowest->cpu_seconds, 3)},
        };
        // Multiplied before rounding: 0.4337 s gives 1.3011 and so 1.301, where the rounded 0.434
        // would give 1.302.
        result.details["suggested_limit_seconds"] =
            rounded(slowest->cpu_seconds * kMarginFactor, 3);
        result.summary += "; slowest accepted run " + slowest_submission->expected->name +
                          " on test " + std::to_string(slowest->test) + " " +
                          seconds(slowest->cpu_seconds) +
                          ", three times over it: " + seconds(slowest->cpu_seconds * kMarginFactor);
    }
    return result;
}

CheckResult TimeMarginsCheck::run(const CheckContext& context) const {
    CheckRuns& runs = *context.runs;
    const Problem& problem = context.problem;
    const double time_limit = runs.submissionLimits().cpu_seconds;
    // A program that doesn't read standard input finds the test by name in its working folder, so
    // the command copies it into a fresh one under that name.
    auto reproduce = [&](const std::string& submission, int test) {
        const std::string file = context.files.finalPath(context.files.test(test));
        const std::string program = context.files.finalPath(runs.program(submission));
        if (problem.io.standardInput()) return "time " + program + " < " + file;
        return "cd \"$(mktemp -d)\" && cp " + file + " " + problem.io.input + " && time " + program;
    };
    // Without rerun and pool the time-outs are still counted, but the summary says they were not
    // measured.
    if (!context.settings.margin_reruns)
        return checkTimeMargins(*context.results, time_limit, reproduce);
    // The time-outs once more, under three times the limit.
    const runner::Limits longer = runs.submissionLimitsWith(kMarginFactor * time_limit);
    // A run that times out again has no known need, and infinity keeps it out of the comparison
    // with three times the limit.
    auto rerun = [&](const std::string& submission, int test) {
        const RunRecord record =
            runs.runAndJudge(submission, context.files.test(test), context.files.answer(test),
                             testRunName(test), true, &longer);
        return record.verdict == Verdict::TL ? std::numeric_limits<double>::infinity()
                                             : record.cpu_seconds;
    };
    // Declared before the pool, so it is destroyed after it: the line is cleared once the pool's
    // threads have been joined, also when a rerun throws.
    Progress::Stage stage(*context.progress, "time margins");
    TaskPool pool(context.settings.jobs, context.progress);
    return checkTimeMargins(*context.results, time_limit, reproduce, rerun, &pool);
}

}  // namespace package_build
