/*
 * Takes a submission through a run and a judgement and gives back one record of both. run prepares
 * a folder with the input, starts the program under its limits and isolation, and brings the
 * output out before that folder goes. judge then settles the verdict from the run's end, from a
 * refused output or from the checker, which is skipped when an equal output of the test has a
 * remembered judgement. runAndJudge joins the two, while writeAnswer uses run alone, so a
 * reference answer is not checked here.
 */
#include "tools/stages/submission_runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "runner/output_file.h"
#include "runner/read_file.h"
#include "runner/run_folder.h"
#include "tools/core/error.h"
#include "tools/core/test_names.h"
#include "tools/core/verdict.h"
#include "tools/setup/run_limits.h"

namespace fs = std::filesystem;

namespace package_build {

// The runner is held by reference and must outlive this object. The programs, files, limits and
// isolation are copies, so a program added to the caller's Programs later is not found here.
SubmissionRuns::SubmissionRuns(const Programs& programs, const Files& files, const fs::path& work,
                               const runner::Limits& submission_limits,
                               const runner::Limits& tool_limits,
                               const runner::Isolation& isolation, const ProgramRunner& runner)
    : programs_(programs),
      files_(files),
      work_(work),
      submission_limits_(submission_limits),
      tool_limits_(tool_limits),
      isolation_(isolation),
      runner_(runner) {
    judged_outputs_.keepIn(work_ / "judged-outputs");
}

runner::RunOutcome SubmissionRuns::run(const std::string& submission, const fs::path& test,
                                       const fs::path& folder, const fs::path& output,
                                       Refusal* refused, const runner::Limits& limits) const {
    fs::create_directories(folder);
    // A file system of its own where the build has its mounts: what the run writes fills it
    // alone, and it goes with everything in it once the answer is copied out.
    const runner::RunFolder work((folder / "work").string(), submissionDisk(limits));
    const fs::path cwd = work.path();
    const Io& io = files_.io;
    // The standard streams are files of the run's folder, in its budget, that name nothing of
    // the host (a submission that asks where they lead learns neither its name nor the test's); its
    // input is a read-only copy. What cannot be had there is the run's end, not the build's.
    runner::Redirects streams;
    streams.streams_in_folder = true;
    if (io.standardInput()) streams.stdin_path = test.string();
    if (io.standardOutput()) streams.stdout_path = output.string();
    runner::RunOutcome run;
    // Copying a named input file can fail, for example when the test does not fit in the run's
    // disk budget. The failure is returned as the run's outcome and the submission is not started.
    try {
        if (!io.standardInput()) runner::copyFile(test, cwd / io.input);
    } catch (const std::runtime_error& error) {
        run.error = error.what();
        run.disk_exceeded = work.budgetSpent();
        return run;
    }
    // Opened before the submission starts, so that its output is later looked up from this same
    // folder whatever has become of the path. close_folder is declared after work and so is
    // destroyed first: the descriptor no longer holds the folder when work is taken down.
    const int cwd_fd = open(cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cwd_fd < 0) throw Error("cannot open " + cwd.string() + ": " + std::strerror(errno));
    struct CloseFolder {
        int fd;
        ~CloseFolder() { close(fd); }
    } close_folder{cwd_fd};
    run = runner_.run({{programs_.of(submission).string()}, cwd, streams, limits, isolation_});
    // The runner may have set the flag already, so the budget can only add to it.
    run.disk_exceeded = run.disk_exceeded || work.budgetSpent();
    // Standard output was directed to output from the start, so nothing is left to copy. After a
    // bad end a named output file is not taken either.
    if (!run.endedWell() || io.standardOutput()) return run;
    try {
        // A reason in words becomes the refusal, and an empty one leaves *refused unset. A thrown
        // failure goes to run.error instead.
        if (std::string why =
                runner::copyRunFile(cwd_fd, io.output, limits.file_bytes, output).error;
            !why.empty())
            *refused = std::move(why);
    } catch (const std::runtime_error& error) {
        run.error = error.what();
    }
    return run;
}

Refusal SubmissionRuns::writeAnswer(const fs::path& test, const fs::path& answer,
                                    const std::string& name,
                                    runner::RunOutcome* reference_run) const {
    // The answer must lie outside this folder, which is removed before the answer is looked for.
    const fs::path folder = work_ / ("answer-" + name);
    Refusal refused;
    runner::RunOutcome run =
        this->run(files_.reference, test, folder, answer, &refused, submission_limits_);
    fs::remove_all(folder);
    // Handed over before the checks, so the caller has the run even when no answer came of it.
    if (reference_run) *reference_run = run;
    if (!run.endedWell()) return runner::describeEnd(run, run.err);
    if (refused) return refused;
    if (fs::exists(answer)) return std::nullopt;
    return "no " + (files_.io.standardOutput() ? "output" : files_.io.output);
}

runner::Limits SubmissionRuns::submissionLimitsWith(double cpu_seconds) const {
    runner::Limits limits = submission_limits_;
    limits.cpu_seconds = cpu_seconds;
    // The wall limit follows the new processor limit; the old one could stop a run before it had
    // used a longer processor time.
    limits.wall_seconds = wallSecondsFor(cpu_seconds);
    return limits;
}

runner::RunOutcome SubmissionRuns::runTool(const std::vector<std::string>& argv,
                                           const fs::path& folder,
                                           const runner::Redirects& redirects) const {
    return runner_.run({argv, folder, redirects, tool_limits_});
}

fs::path SubmissionRuns::folderOf(const std::string& submission, const std::string& name) const {
    // outputOf builds on this name too, so judge removes the very folder that runAndJudge ran in.
    // For "slow" on "test 12", fileNameOf gets "run-slow-test 12".
    return work_ / fileNameOf("run-" + submission + "-" + name);
}

RunRecord SubmissionRuns::judge(const std::string& submission, const runner::RunOutcome& run,
                                const Refusal& refused, const fs::path& test,
                                const fs::path& output, const fs::path& answer,
                                const std::string& name, bool with_exports) {
    const fs::path folder = folderOf(submission, name);
    fs::create_directories(folder);
    RunRecord record;
    record.cpu_seconds = run.cpu_seconds;
    record.peak_kib = run.peak_kib;
    record.exit_code = run.exit_code;
    record.signal = run.signal;
    const bool exporting = exports_ && with_exports;
    // Stays empty when the run's end or a refusal decides, so such a record is not remembered as a
    // judgement of an output.
    std::optional<JudgedOutputs::Lookup> lookup;  // where the checkers judge the output
    if (std::optional<Verdict> verdict = verdictOfRun(run)) {
        record.verdict = *verdict;
        record.message = runner::describeEnd(run, run.err);
    } else if (refused) {
        record.verdict = Verdict::PE;
        record.message = *refused;
    } else {
        lookup = judged_outputs_.find(test, answer, output, exporting);
        if (const std::optional<OutputJudgement>& known = lookup->judgement) {
            record.verdict = known->verdict;
            record.message = known->message;
            record.exported = known->exported;
        } else {
            // The checker reads the pristine test and the copy of the answer, whatever the
            // submission did to its own folder.
            const runner::RunOutcome check =
                runner_.run({{programs_.of("checker").string(), test.string(), output.string(),
                              answer.string()},
                             folder,
                             {},
                             tool_limits_});
            // Standard error comes first: with "wrong" and a line break there, "wrong" is the
            // message whatever standard output holds.
            std::string said = runner::firstLine(check.err + check.out);
            std::optional<Verdict> judged = verdictOfChecker(check);
            // No verdict means that the checker itself failed, which says nothing about the
            // output. Throwing here also keeps the output from being remembered.
            if (!judged)
                throw Error("checker failed on " + name + " judging " + submission + ": " +
                            runner::describeEnd(check, said));
            record.verdict = *judged;
            record.message = said;
        }
    }
    // A remembered judgement can bring the exported ones with it. A run that ended badly or was
    // refused has none yet and gets them here, since resultOf needs them in each record.
    if (exporting && !record.exported)
        record.exported = package_export::judgeForExports(
            *exports_, test, answer, verdictOfRun(run), output, folder, tool_limits_, runner_);
    // A new output: what the checkers said of it, for the next one with the same bytes.
    if (lookup && !lookup->judgement)
        judged_outputs_.add(*lookup, output, {record.verdict, record.message, record.exported});
    // Comes last because output may lie in this folder, as it does for runAndJudge.
    fs::remove_all(folder);
    return record;
}

RunRecord SubmissionRuns::runAndJudge(const std::string& submission, const fs::path& test,
                                      const fs::path& answer, const std::string& name,
                                      bool with_exports, const runner::Limits* limits) {
    // With F as the run's folder, output is F/output and its parent is F again, where run makes
    // F/work: the submission works beside its taken output, not around it.
    const fs::path output = outputOf(submission, name);
    Refusal refused;
    const runner::RunOutcome outcome = run(submission, test, output.parent_path(), output, &refused,
                                           limits ? *limits : submission_limits_);
    return judge(submission, outcome, refused, test, output, answer, name, with_exports);
}

}  // namespace package_build
