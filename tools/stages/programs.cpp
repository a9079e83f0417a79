/*
 * Gathers the path of each program a build runs under a lookup name, and settles how submissions
 * are isolated. findPrograms starts the table with what lies beside the running executable,
 * preparePrograms adds the problem's own programs, found in the bin folder or compiled, and
 * Programs::of answers from the table. chooseIsolation takes its launcher from that table, so it
 * comes after findPrograms. A missing program stops the build with Error, while a sandbox that
 * will not start does so only when it was demanded.
 */
#include "tools/stages/programs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "runner/guarantees.h"
#include "tools/core/error.h"
#include "tools/core/test_names.h"
#include "tools/stages/compile.h"

namespace fs = std::filesystem;

namespace package_build {

// Returns a reference into the table, so the Programs object must outlive its use. A name that was
// not added throws, which also catches a lookup made before preparePrograms.
const fs::path& Programs::of(const std::string& name) const {
    const auto found = paths_.find(name);
    if (found == paths_.end()) throw Error("the build has no program " + name);
    return found->second;
}

Programs findPrograms(const fs::path& bin, const fs::path& include) {
    Programs programs;
    programs.bin = bin;
    programs.include = include;
    // On Linux this link leads to the running executable, so the helpers are found whatever the
    // current folder or PATH is.
    const fs::path own = fs::read_symlink("/proc/self/exe").parent_path();
    programs.launcher = own / "run_launcher";
    if (access(programs.launcher.c_str(), X_OK) != 0)
        throw Error("program " + programs.launcher.string() + " is missing");
    // The ejudge valuer of a problem that scores by its groups alone, exported as it is.
    programs.add("group_valuer", own / "group_valuer");
    return programs;
}

namespace {

// What the problem's programs need: each bin program found, each source compiled.
class ProgramList {
public:
    // Keeps references to everything but the folder, so the list must not outlive the call that
    // made it.
    ProgramList(Programs& programs, const Problem& problem, const fs::path& folder,
                const ProgramRunner& runner)
        : programs_(programs), problem_(problem), folder_(folder), runner_(runner) {}

    // Only queues the program; prepare does the work. The defines and static_link apply to sources
    // alone, as a bin program is taken the way it was built.
    void add(const std::string& name, const ProgramSource& source,
             const std::vector<std::string>& defines = {}, bool static_link = false) {
        if (source.fromBin()) {
            bins_.push_back({name, programs_.bin / source.bin});
            return;
        }
        jobs_.push_back({name, problem_.folder / source.sources, folder_ / fileNameOf(name),
                         defines, static_link});
    }
    void addBin(const std::string& name, const std::string& bin) {
        bins_.push_back({name, programs_.bin / bin});
    }

    // Every bin program there (the first missing one in the order added named), then every
    // source compiled.
    void prepare(int jobs, Progress& progress) {
        // All bin programs are checked before the first compilation, so a missing one is reported
        // without waiting for the compiler.
        for (const auto& [name, path] : bins_) {
            if (access(path.c_str(), X_OK) != 0)
                throw Error("program " + path.string() + " is missing");
            programs_.add(name, path);
        }
        compilePrograms(problem_.compile, jobs_, programs_.include, folder_, jobs, progress,
                        runner_);
        // Compiled programs enter the table only after compilePrograms has returned, so an
        // exception from it adds none of them.
        for (const CompileJob& job : jobs_) programs_.add(job.name, job.binary);
    }

private:
    Programs& programs_;
    const Problem& problem_;
    fs::path folder_;
    const ProgramRunner& runner_;
    // A vector rather than a map, to keep the order of adding, which decides the missing program
    // that is named.
    std::vector<std::pair<std::string, fs::path>> bins_;
    std::vector<CompileJob> jobs_;
};

}  // namespace

void preparePrograms(Programs& programs, const Problem& problem, const fs::path& folder, int jobs,
                     Progress& progress, const ProgramRunner& runner) {
    ProgramList list(programs, problem, folder, runner);
    // The names go through generatorProgram and mutatorProgram, so later lookups have to build
    // them the same way.
    for (const auto& [name, generator] : problem.generators)
        list.add(generatorProgram(name), generator);
    for (const auto& [name, mutator] : problem.mutators) list.add(mutatorProgram(name), mutator);
    list.add("validator", problem.validator);
    list.add("checker", problem.checker);
    // The checker as each export runs it: on another machine, so statically linked.
    if (problem.checker.fromBin()) {
        // Prebuilt checkers are named by their system: an entry for "cms" becomes checker_cms, the
        // same name the compiled branch uses.
        for (const auto& [system, bin] : problem.checker_builds)
            list.addBin("checker_" + system, bin);
    } else {
        // The same source as "checker", compiled again with one macro defined for each export.
        list.add("checker_ejudge", problem.checker, {"EJUDGE"}, true);
        list.add("checker_cms", problem.checker, {"CMS"}, true);
        // The problem package export's output validator, where submissions use the standard
        // streams, which that format's validators read.
        if (problem.io.standardInput() && problem.io.standardOutput() &&
            problem.exports.problem_package.value_or(true))
            list.add("checker_problem_package", problem.checker, {"PROBLEM_PACKAGE"}, true);
    }
    if (problem.valuer) list.add("valuer", *problem.valuer, {}, true);
    for (const ProgramSource& submission : problem.submissions)
        list.add(submission.name, submission);
    // A reference that is also one of the submissions was queued above; adding it again would
    // build it twice under one name.
    if (!problem.submission(problem.reference.name))
        list.add(problem.reference.name, problem.reference);
    // Up to here nothing was checked or compiled; the whole list is handled in one go so that the
    // jobs can be shared out over all sources.
    list.prepare(jobs, progress);
}

namespace {

// One line on standard error naming every guarantee the submissions' runs go without here, and why;
// those of the sandbox not where it was turned off (--sandbox off says so itself).
void sayWhatIsNotEnforced(const runner::Isolation& isolation, const runner::Limits& limits,
                          bool sandbox_off) {
    // Joined with semicolons as "name (how)", so two gaps read "a (x); b (y)". Guarantees marked
    // nowhere are skipped, and with no gaps nothing is printed.
    std::string missing;
    for (const runner::Guarantee& guarantee : runner::guaranteesOf(isolation, limits))
        if (!guarantee.enforced && !guarantee.nowhere && !(sandbox_off && guarantee.sandbox_only))
            missing += (missing.empty() ? "" : "; ") + guarantee.name + " (" + guarantee.how + ")";
    if (!missing.empty())
        std::fprintf(stderr, "package_build: not enforced here: %s\n", missing.c_str());
}

// Returns either plain itself or a copy that differs only in bwrap, and the copy only after a
// trial run with it ended well.
runner::Isolation sandboxOrNot(runner::SandboxMode mode, const runner::Isolation& plain,
                               const fs::path& work, const runner::Limits& submission_limits,
                               const Machine& machine, const ProgramRunner& runner) {
    if (mode == runner::SandboxMode::Off) return plain;
    std::string why = "bwrap is not on PATH";
    if (!machine.bwrap.empty()) {
        // An empty run of a program every machine has, under the submissions' limits.
        const fs::path folder = work / "sandbox-check";
        fs::create_directories(folder);
        runner::Isolation sandboxed = plain;
        sandboxed.bwrap = machine.bwrap;
        const runner::RunOutcome run =
            runner.run({{"/bin/true"}, folder, {}, submission_limits, sandboxed});
        if (run.endedWell()) return sandboxed;
        why = runner::describeEnd(run, run.err);
    }
    // Both causes, no bwrap and a failed trial, arrive here with why filled in. Only the On mode
    // makes them fatal; otherwise a line is printed and the plain isolation is used.
    if (mode == runner::SandboxMode::On)
        throw Error("the sandbox cannot start (" + why + "); --sandbox on requires it");
    std::fprintf(stderr,
                 "package_build: the sandbox cannot start (%s); submissions run under the plain "
                 "limits only\n",
                 why.c_str());
    return plain;
}

}  // namespace

runner::Isolation chooseIsolation(runner::SandboxMode mode, int processes, const Programs& programs,
                                  const fs::path& work, const runner::Limits& submission_limits,
                                  const Machine& machine, const ProgramRunner& runner) {
    // The base for both outcomes: group, user, process count and launcher are the same with and
    // without the sandbox.
    runner::Isolation plain;
    plain.group = true;
    plain.own_user = true;
    plain.processes = processes;
    plain.launcher = programs.launcher.string();
    const runner::Isolation isolation =
        sandboxOrNot(mode, plain, work, submission_limits, machine, runner);
    // Comes after the choice, because what is enforced depends on the isolation really used, not
    // on the one asked for.
    sayWhatIsNotEnforced(isolation, submission_limits, mode == runner::SandboxMode::Off);
    return isolation;
}

}  // namespace package_build
