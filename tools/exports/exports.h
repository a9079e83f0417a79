// The package as the contest systems that can run it import it: package/ejudge/ (the problem
// folder of an ejudge contest and its serve.cfg section) and package/cms/segments/ (a CMS task
// folder), and each system's own judging of one solver, so that the package build can show
// that both score every solver as the valuer does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/exports/cms.h"
#include "tools/exports/ejudge.h"
#include "runner/limited_run.h"
#include "valuer/test_set.h"
#include "tools/core/verdict.h"

namespace package_export {

struct ExportSettings {
    std::filesystem::path tests_dir;  // NNN.dat and NNN.ans, as the package build writes them
    std::filesystem::path bin;        // checker_ejudge, checker_cms, valuer
    std::filesystem::path statement;  // the statement source (statement.txt)
    int tests = 0;
    runner::Limits limits;  // of the solver runs
};

// Where the exports are, once written.
struct Exports {
    std::filesystem::path ejudge;          // <out>/ejudge
    std::filesystem::path ejudge_problem;  // <out>/ejudge/problems/segments
    std::filesystem::path cms;             // <out>/cms/segments
    std::vector<GroupMinGroup> groups;     // as read back from the written task.yaml

    std::filesystem::path ejudgeChecker() const { return ejudge_problem / "checker"; }
    std::filesystem::path ejudgeValuer() const { return ejudge_problem / "valuer"; }
    std::filesystem::path cmsChecker() const { return cms / "check" / "checker"; }
};

// Writes both folders under out, each built beside its place and moved there when complete.
// The GroupMin groups come from the valuer's test set. Throws ExportError (or a filesystem
// error) when something cannot be made.
Exports writeExports(const std::filesystem::path& out, const ExportSettings& settings);

// One test of one solver as each system judges it.
// Judges one run on the test input with its answer: run_verdict is what the run alone decided
// (TL, RE) or nothing, when the exported checkers judge output. Scratch files go to folder.
ExportJudgement judgeForExports(const Exports& exports, const std::filesystem::path& input,
                                const std::filesystem::path& answer,
                                std::optional<package_build::Verdict> run_verdict,
                                const std::filesystem::path& output,
                                const std::filesystem::path& folder,
                                const runner::Limits& checker_limits);

// Runs a valuer program on one submission's statuses (one per test, test 1 first) in the
// valuer protocol: the count, then per test its status and two numbers it ignores. Returns the
// score it printed; ExportError when it fails or prints something else.
int runValuerProgram(const std::filesystem::path& valuer, const std::vector<std::string>& args,
                     const std::vector<int>& statuses, const std::filesystem::path& scratch,
                     const runner::Limits& limits);

// The score ejudge gives: its valuer, called as ejudge calls it, on ejudge's statuses.
int ejudgeScore(const Exports& exports, const std::vector<ExportJudgement>& tests,
                const std::filesystem::path& scratch, const runner::Limits& limits);

// The score CMS gives: the GroupMin groups of task.yaml over the CMS checker's outcomes.
double cmsScore(const Exports& exports, const std::vector<ExportJudgement>& tests);

}  // namespace package_export
