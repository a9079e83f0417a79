// The package as the contest systems that can run it import it: package/ejudge/ (the problem
// folder of an ejudge contest and its serve.cfg section) and package/cms/<short name>/ (a CMS
// task folder), and each system's own judging of one submission, so that the package build can
// show that both score every submission as the problem's own scoring does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tools/core/program_runner.h"
#include "tools/core/verdict.h"
#include "tools/exports/cms.h"
#include "tools/exports/ejudge.h"
#include "tools/exports/problem_package.h"
#include "tools/problem/problem.h"

namespace package_export {

struct ExportSettings {
    std::filesystem::path tests_dir;  // NNN.dat and NNN.ans, as the package build writes them
    int tests = 0;
    std::string short_name, title;
    package_build::Io io;
    std::vector<package_build::ProblemGroup> groups;
    std::vector<int> public_tests;                      // the tests CMS shows, by number
    std::filesystem::path checker_ejudge, checker_cms;  // the checker built for each system
    // ejudge's valuer: the problem's own, or the group valuer, which reads the groups from
    // groups.txt in the problem's folder (written where group_valuer is set).
    std::filesystem::path valuer;
    bool group_valuer = false;
    std::filesystem::path statement;  // the statement source; where it is missing, no PDF
    runner::Limits limits;            // of the submission runs
    // The problem package export, where the problem has one (its statement becomes the PDF
    // written for CMS), and the checker built for its output-validator protocol.
    std::optional<ProblemPackageSettings> problem_package;
    std::filesystem::path checker_problem_package;
};

// Where the exports are, once written.
struct Exports {
    std::filesystem::path ejudge;                   // <out>/ejudge
    std::filesystem::path ejudge_problem;           // <out>/ejudge/problems/<short name>
    std::filesystem::path cms;                      // <out>/cms/<short name>
    std::vector<GroupMinGroup> groups;              // as read back from the written task.yaml
    std::filesystem::path problem_package;          // <out>/problem_package/<name>; empty: none
    std::filesystem::path problem_package_checker;  // its output validator, built here

    std::filesystem::path ejudgeChecker() const { return ejudge_problem / "checker"; }
    std::filesystem::path ejudgeValuer() const { return ejudge_problem / "valuer"; }
    std::filesystem::path cmsChecker() const { return cms / "check" / "checker"; }
};

// Writes both folders under out, each built beside its place and moved there when complete.
// The GroupMin groups come from the problem's groups. Throws ExportError (or a filesystem error)
// when something cannot be made.
Exports writeExports(const std::filesystem::path& out, const ExportSettings& settings);

// One test of one submission as each system judges it.
// Judges one run on the test input with its answer: run_verdict is what the run alone decided
// (TL, RE) or nothing, when the exported checkers judge output, which run through runner.
// Scratch files go to folder.
ExportJudgement judgeForExports(const Exports& exports, const std::filesystem::path& input,
                                const std::filesystem::path& answer,
                                std::optional<package_build::Verdict> run_verdict,
                                const std::filesystem::path& output,
                                const std::filesystem::path& folder,
                                const runner::Limits& checker_limits,
                                const package_build::ProgramRunner& runner);

// Runs a valuer program on one submission's statuses (one per test, test 1 first) in the
// valuer protocol: the count, then per test its status and two numbers it ignores. Returns the
// score it printed; ExportError when it fails or prints something else.
int runValuerProgram(const std::filesystem::path& valuer, const std::vector<std::string>& args,
                     const std::vector<int>& statuses, const std::filesystem::path& scratch,
                     const runner::Limits& limits, const package_build::ProgramRunner& runner);

// The score ejudge gives: its valuer, called as ejudge calls it, on ejudge's statuses.
int ejudgeScore(const Exports& exports, const std::vector<ExportJudgement>& tests,
                const std::filesystem::path& scratch, const runner::Limits& limits,
                const package_build::ProgramRunner& runner);

// The score CMS gives: the GroupMin groups of task.yaml over the CMS checker's outcomes.
double cmsScore(const Exports& exports, const std::vector<ExportJudgement>& tests);

}  // namespace package_export
