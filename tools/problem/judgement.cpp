/*
 * Condenses the runs of one submission into a result and decides whether it is what was expected.
 * summarize gathers the verdicts and settles the score, group and somewhere flags. matches
 * combines those flags with exportsAgree, which holds the exported runs and scores against the
 * build's own.
 */
#include "tools/problem/judgement.h"

#include <algorithm>

namespace package_export {

EjudgeStatus valuerStatus(package_build::Verdict verdict) {
    using package_build::Verdict;
    switch (verdict) {
    case Verdict::OK: return ejudgeOK;
    case Verdict::RE: return ejudgeRunTimeError;
    case Verdict::TL: return ejudgeTimeLimit;
    case Verdict::ML: return ejudgeMemoryLimit;
    // ejudge has no status of its own for a full folder: the writes that failed end the run.
    case Verdict::OL: return ejudgeRunTimeError;
    case Verdict::PE: return ejudgePresentationError;
    case Verdict::WA: return ejudgeWrongAnswer;
    }
    return ejudgeCheckFailed;
}

}  // namespace package_export

namespace package_build {

bool RunRecord::exportsAgree() const {
    if (!exported) return true;
    const double outcome = verdict == Verdict::OK ? 1 : 0;
    // A package that was not judged cannot disagree, but one judged without an accepted flag does:
    // for WA the flag must be present and false.
    const bool package_agrees =
        !exported->package_judged ||
        (exported->package_accepted && *exported->package_accepted == (verdict == Verdict::OK));
    return exported->ejudge == package_export::valuerStatus(verdict) && !exported->cms_failed &&
           exported->cms == outcome && package_agrees;
}

// An absent score counts as agreement; a present one must equal the score exactly.
bool SubmissionResult::exportsAgree() const {
    return (!ejudge_score || *ejudge_score == score) && (!cms_score || *cms_score == score) &&
           std::all_of(runs.begin(), runs.end(),
                       [](const RunRecord& r) { return r.exportsAgree(); });
}

bool SubmissionResult::matches() const {
    return score_matches && somewhere_matches && exportsAgree() &&
           std::all_of(groups.begin(), groups.end(),
                       [](const GroupResult& g) { return g.matches; });
}

SubmissionResult summarize(const SubmissionExpectation& expected, std::vector<RunRecord> runs,
                           int score, const std::vector<ProblemGroup>& groups) {
    SubmissionResult result;
    result.expected = &expected;
    result.problem_groups = &groups;
    result.score = score;
    result.score_matches = expected.scoreMatches(score);
    result.groups.resize(groups.size());
    std::set<Verdict> seen;
    for (const RunRecord& run : runs) {
        result.peak_kib = std::max(result.peak_kib, run.peak_kib);
        seen.insert(run.verdict);
        for (size_t g = 0; g < groups.size(); ++g) {
            // Both bounds are inclusive and the loop goes on after a hit, so a test shared by two
            // groups counts in both.
            if (run.test < groups[g].first || run.test > groups[g].last) continue;
            result.groups[g].seen.insert(run.verdict);
            result.groups[g].slowest = std::max(result.groups[g].slowest, run.cpu_seconds);
        }
    }
    for (size_t g = 0; g < groups.size(); ++g)
        result.groups[g].matches = expected.groups[g].matches(result.groups[g].seen);
    result.somewhere_matches = expected.somewhereMatches(seen);
    result.runs = std::move(runs);
    return result;
}

}  // namespace package_build
