// The runs of submissions and their judging. Each run has a fresh folder of the work folder that
// holds nothing but the problem's input file (or nothing, the test coming on standard input), and
// goes under the submissions' limits and isolation; its output file (or standard output) is judged
// by the problem's checker and, once the exports are written, by the exported checkers, once for
// each different output of a test.
#pragma once

#include <filesystem>
#include <string>

#include "runner/limited_run.h"
#include "tools/checks/package_check.h"
#include "tools/core/error.h"
#include "tools/core/program_runner.h"
#include "tools/exports/exports.h"
#include "tools/report/report.h"
#include "tools/stages/judged_outputs.h"
#include "tools/stages/programs.h"

namespace package_build {

// Also what the checks on the runs run again (CheckRuns).
class SubmissionRuns : public CheckRuns {
public:
    // How submissions read and write: the problem's io, and the submission whose outputs are the
    // answers.
    struct Files {
        Io io;
        std::string reference;
    };
    SubmissionRuns(const Programs& programs, const Files& files, const std::filesystem::path& work,
                   const runner::Limits& submission_limits, const runner::Limits& tool_limits,
                   const runner::Isolation& isolation, const ProgramRunner& runner);

    const Programs& programs() const { return programs_; }
    const runner::Limits& submissionLimits() const override { return submission_limits_; }
    runner::Limits submissionLimitsWith(double cpu_seconds) const override;
    const runner::Limits& toolLimits() const { return tool_limits_; }
    const std::filesystem::path& work() const { return work_; }
    const ProgramRunner& programRunner() const { return runner_; }
    const std::string& reference() const { return files_.reference; }

    // From here on, a run judged with exports is also judged by the exported checkers.
    void useExports(const package_export::Exports* exports) { exports_ = exports; }

    // Runs a submission on a test in folder/work under limits, then takes its output to output (out
    // of the submission's reach) when it is a regular file of bounded size. Returns the run;
    // *refused says why the output was not taken.
    runner::RunOutcome run(const std::string& submission, const std::filesystem::path& test,
                           const std::filesystem::path& folder, const std::filesystem::path& output,
                           Refusal* refused, const runner::Limits& limits) const;

    // Writes a test's reference answer with the reference submission; name keeps its run folder
    // apart. Returns nothing, or how the submission's run ended badly (or its output was refused
    // or missing); the run goes to *reference_run.
    Refusal writeAnswer(const std::filesystem::path& test, const std::filesystem::path& answer,
                        const std::string& name, runner::RunOutcome* reference_run) const;
    Refusal writeAnswer(const std::filesystem::path& test, const std::filesystem::path& answer,
                        const std::string& name) const override {
        return writeAnswer(test, answer, name, nullptr);
    }

    // A program of the build, under the tools' limits, in folder.
    runner::RunOutcome runTool(const std::vector<std::string>& argv,
                               const std::filesystem::path& folder,
                               const runner::Redirects& redirects) const override;
    const std::filesystem::path& program(const std::string& name) const override {
        return programs_.of(name);
    }

    // The folder of one submission's run on the test called name ("test 12"), and where the run's
    // output is taken to in it.
    std::filesystem::path folderOf(const std::string& submission, const std::string& name) const;
    std::filesystem::path outputOf(const std::string& submission, const std::string& name) const {
        return folderOf(submission, name) / "output";
    }

    // The record of a finished run: its verdict when the run alone decides it (TL, RE), PE when
    // its output was refused, else the checker's on output; then, with exports, each exported
    // checker's. The run's folder is removed.
    RunRecord judge(const std::string& submission, const runner::RunOutcome& run,
                    const Refusal& refused, const std::filesystem::path& test,
                    const std::filesystem::path& output, const std::filesystem::path& answer,
                    const std::string& name, bool with_exports);

    // run, then judge, on any test file with its answer, under the submissions' limits or the
    // limits given; name ("test 12") keeps the run folder apart and names the test in a failure.
    RunRecord runAndJudge(const std::string& submission, const std::filesystem::path& test,
                          const std::filesystem::path& answer, const std::string& name,
                          bool with_exports, const runner::Limits* limits = nullptr) override;

private:
    Programs programs_;
    Files files_;
    std::filesystem::path work_;
    runner::Limits submission_limits_, tool_limits_;
    runner::Isolation isolation_;
    const ProgramRunner& runner_;
    const package_export::Exports* exports_ = nullptr;
    JudgedOutputs judged_outputs_;  // what the checkers said of each different output so far
};

}  // namespace package_build
