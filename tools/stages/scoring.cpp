/*
 * Turns one submission's records, in test order, into its score and its result against the
 * expectation. The verdicts go either as statuses to the valuer program or straight to the groups'
 * rules. With exports, the judgements already stored in the records are scored again by the
 * exports' rules, without running the submission again.
 */
#include "tools/stages/scoring.h"

#include "tools/core/error.h"
#include "tools/core/test_names.h"
#include "tools/exports/ejudge.h"
#include "tools/problem/scoring.h"

namespace fs = std::filesystem;

namespace package_build {

int scoreWithValuer(const SubmissionRuns& runs, const std::string& submission,
                    const std::vector<RunRecord>& records) {
    std::vector<int> statuses;
    for (const RunRecord& record : records)
        statuses.push_back(package_export::valuerStatus(record.verdict));
    try {
        // The folder carries the submission's name, which keeps the valuer's files for one
        // submission apart from another's.
        return package_export::runValuerProgram(runs.programs().of("valuer"), {}, statuses,
                                                runs.work() / ("valuer-" + fileNameOf(submission)),
                                                runs.toolLimits(), runs.programRunner());
    } catch (const package_export::ExportError& error) {
        throw Error("scoring " + submission + ": " + error.what());
    }
}

SubmissionResult resultOf(const Problem& problem, const SubmissionRuns& runs,
                          const package_export::Exports* exports,
                          const SubmissionExpectation& submission,
                          const std::vector<RunRecord>& records) {
    int score = 0;
    if (problem.valuer) {
        score = scoreWithValuer(runs, submission.name, records);
    } else {
        std::vector<Verdict> verdicts;
        for (const RunRecord& record : records) verdicts.push_back(record.verdict);
        score = scoreByGroups(problem.groups, verdicts);
    }
    SubmissionResult result = summarize(submission, records, score, problem.groups);
    // Without exports the ejudge and CMS scores stay as summarize left them.
    if (!exports) return result;
    std::vector<package_export::ExportJudgement> judged;
    // Each record must hold an exported judgement, so exports may be passed only with records
    // judged after useExports and with with_exports set.
    for (const RunRecord& record : records) judged.push_back(*record.exported);
    // The prefix differs from the one in scoreWithValuer, so the two valuers' files for one
    // submission do not mix.
    const fs::path scratch = runs.work() / ("ejudge-valuer-" + fileNameOf(submission.name));
    result.ejudge_score = package_export::ejudgeScore(*exports, judged, scratch, runs.toolLimits(),
                                                      runs.programRunner());
    result.cms_score = package_export::cmsScore(*exports, judged);
    return result;
}

}  // namespace package_build
