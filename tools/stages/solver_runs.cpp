#include "tools/stages/solver_runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "runner/output_file.h"
#include "runner/read_file.h"
#include "runner/run_folder.h"
#include "tools/core/build_error.h"
#include "tools/core/test_names.h"
#include "tools/core/verdict.h"
#include "tools/setup/run_limits.h"

namespace fs = std::filesystem;

namespace package_build {

SolverRuns::SolverRuns(const Programs& programs, const Files& files, const fs::path& work,
                       const runner::Limits& solver_limits, const runner::Limits& tool_limits,
                       const runner::Isolation& isolation)
    : programs_(programs),
      files_(files),
      work_(work),
      solver_limits_(solver_limits),
      tool_limits_(tool_limits),
      isolation_(isolation) {
    judged_outputs_.keepIn(work_ / "judged-outputs");
}

runner::RunOutcome SolverRuns::run(const std::string& solver, const fs::path& test,
                                   const fs::path& folder, const fs::path& output,
                                   std::string* refused, const runner::Limits& limits) const {
    fs::create_directories(folder);
    // A file system of its own where the build has its mounts: what the run writes fills it
    // alone, and it goes with everything in it once the answer is copied out.
    const runner::RunFolder work((folder / "work").string(), solverDisk(limits));
    const fs::path cwd = work.path();
    const Io& io = files_.io;
    // The files behind the standard streams are out of the solver's folder, in one named by a
    // number alone: a solver that asks where its streams lead learns neither its name nor the
    // test's. Its input is a read-only copy, since a solver of the build's own user could open
    // the package's test for writing through /proc/self/fd/0.
    const fs::path stream_folder = work_ / "streams" / std::to_string(next_streams_++);
    struct RemoveFolder {
        fs::path path;
        ~RemoveFolder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } remove_streams{stream_folder};
    runner::Redirects streams;
    if (io.standardInput() || io.standardOutput()) fs::create_directories(stream_folder);
    if (io.standardInput()) {
        const fs::path input = stream_folder / "stdin";
        runner::copyFile(test, input);
        fs::permissions(input,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        streams.stdin_path = input.string();
    } else {
        runner::copyFile(test, cwd / io.input);
    }
    if (io.standardOutput()) streams.stdout_path = (stream_folder / "stdout").string();
    const int cwd_fd = open(cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cwd_fd < 0) throw BuildError("cannot open " + cwd.string() + ": " + std::strerror(errno));
    struct CloseFolder {
        int fd;
        ~CloseFolder() { close(fd); }
    } close_folder{cwd_fd};
    runner::RunOutcome run = runner::runLimited({programs_.of(solver).string()}, cwd.string(),
                                                streams, limits, isolation_);
    run.disk_exceeded = work.budgetSpent();
    if (!run.endedWell()) return run;
    if (io.standardOutput())
        runner::copyFile(streams.stdout_path, output);
    else
        *refused = runner::copyRunFile(cwd_fd, io.output, limits.file_bytes, output).error;
    return run;
}

std::string SolverRuns::writeAnswer(const fs::path& test, const fs::path& answer,
                                    const std::string& name,
                                    runner::RunOutcome* reference_run) const {
    const fs::path folder = work_ / ("answer-" + name);
    std::string refused;
    runner::RunOutcome run =
        this->run(files_.reference, test, folder, answer, &refused, solver_limits_);
    fs::remove_all(folder);
    if (reference_run) *reference_run = run;
    if (!run.endedWell()) return runner::describeEnd(run, run.err);
    if (!refused.empty()) return refused;
    return fs::exists(answer) ? ""
                              : "no " + (files_.io.standardOutput() ? "output" : files_.io.output);
}

fs::path SolverRuns::folderOf(const std::string& solver, const std::string& name) const {
    return work_ / fileNameOf("run-" + solver + "-" + name);
}

RunRecord SolverRuns::judge(const std::string& solver, const runner::RunOutcome& run,
                            const std::string& refused, const fs::path& test,
                            const fs::path& output, const fs::path& answer, const std::string& name,
                            bool with_exports) {
    const fs::path folder = folderOf(solver, name);
    fs::create_directories(folder);
    RunRecord record;
    record.cpu_seconds = run.cpu_seconds;
    record.peak_kib = run.peak_kib;
    record.exit_code = run.exit_code;
    record.signal = run.signal;
    const bool exporting = exports_ && with_exports;
    std::optional<JudgedOutputs::Lookup> lookup;  // where the checkers judge the output
    if (std::optional<Verdict> verdict = verdictOfRun(run)) {
        record.verdict = *verdict;
        record.message = runner::describeEnd(run, run.err);
    } else if (!refused.empty()) {
        record.verdict = Verdict::PE;
        record.message = refused;
    } else {
        lookup = judged_outputs_.find(test, answer, output, exporting);
        if (const std::optional<OutputJudgement>& known = lookup->judgement) {
            record.verdict = known->verdict;
            record.message = known->message;
            record.exported = known->exported;
        } else {
            // The checker reads the pristine test and the copy of the answer, whatever the
            // solver did to its own folder.
            runner::RunOutcome check = runner::runLimited(
                {programs_.of("checker").string(), test.string(), output.string(), answer.string()},
                folder.string(), runner::Redirects{}, tool_limits_);
            std::string said = runner::firstLine(check.err + check.out);
            std::optional<Verdict> judged = verdictOfChecker(check);
            if (!judged)
                throw BuildError("checker failed on " + name + " judging " + solver + ": " +
                                 runner::describeEnd(check, said));
            record.verdict = *judged;
            record.message = said;
        }
    }
    if (exporting && !record.exported)
        record.exported = package_export::judgeForExports(
            *exports_, test, answer, verdictOfRun(run), output, folder, tool_limits_);
    // A new output: what the checkers said of it, for the next one with the same bytes.
    if (lookup && !lookup->judgement)
        judged_outputs_.add(*lookup, output, {record.verdict, record.message, record.exported});
    fs::remove_all(folder);
    return record;
}

RunRecord SolverRuns::runAndJudge(const std::string& solver, const fs::path& test,
                                  const fs::path& answer, const std::string& name,
                                  bool with_exports, const runner::Limits* limits) {
    const fs::path output = outputOf(solver, name);
    std::string refused;
    const runner::RunOutcome outcome = run(solver, test, output.parent_path(), output, &refused,
                                           limits ? *limits : solver_limits_);
    return judge(solver, outcome, refused, test, output, answer, name, with_exports);
}

}  // namespace package_build
