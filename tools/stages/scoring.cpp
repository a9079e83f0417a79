#include "tools/stages/scoring.h"

#include "tools/core/build_error.h"
#include "tools/core/test_names.h"
#include "tools/exports/ejudge.h"
#include "tools/problem/scoring.h"

namespace fs = std::filesystem;

namespace package_build {

int scoreWithValuer(const SolverRuns& runs, const std::string& solver,
                    const std::vector<RunRecord>& records) {
    std::vector<int> statuses;
    for (const RunRecord& record : records)
        statuses.push_back(package_export::valuerStatus(record.verdict));
    try {
        return package_export::runValuerProgram(runs.programs().of("valuer"), {}, statuses,
                                                runs.work() / ("valuer-" + fileNameOf(solver)),
                                                runs.toolLimits());
    } catch (const package_export::ExportError& error) {
        throw BuildError("scoring " + solver + ": " + error.what());
    }
}

SolverResult resultOf(const Problem& problem, const SolverRuns& runs,
                      const package_export::Exports* exports, const SolverExpectation& solver,
                      const std::vector<RunRecord>& records) {
    int score = 0;
    if (problem.valuer) {
        score = scoreWithValuer(runs, solver.solver, records);
    } else {
        std::vector<Verdict> verdicts;
        for (const RunRecord& record : records) verdicts.push_back(record.verdict);
        score = scoreByGroups(problem.groups, verdicts);
    }
    SolverResult result = summarize(solver, records, score, problem.groups);
    if (!exports) return result;
    std::vector<package_export::ExportJudgement> judged;
    for (const RunRecord& record : records) judged.push_back(*record.exported);
    const fs::path scratch = runs.work() / ("ejudge-valuer-" + fileNameOf(solver.solver));
    result.ejudge_score = package_export::ejudgeScore(*exports, judged, scratch, runs.toolLimits());
    result.cms_score = package_export::cmsScore(*exports, judged);
    return result;
}

}  // namespace package_build
