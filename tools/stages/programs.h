// The programs a build runs, and how far the submissions among them are kept from the machine.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "runner/limited_run.h"
#include "runner/sandbox.h"
#include "tools/core/machine.h"
#include "tools/core/program_runner.h"
#include "tools/core/progress.h"
#include "tools/problem/problem.h"

namespace package_build {

// Every program of the build by the build's name for it: "validator", "checker", the checker's
// builds for the exports ("checker_ejudge", "checker_cms", "checker_problem_package"), "valuer",
// each generator as "generator:NAME", each mutator as "mutator:NAME" and each submission by its
// name.
class Programs {
public:
    std::filesystem::path bin;       // --bin: the problem's bin programs, and the build's own
    std::filesystem::path launcher;  // run_launcher, beside package_build: part of the build
    std::filesystem::path include;   // the folder of korvex.h, for compiled programs

    // The program's path; Error when the build has no program of that name.
    const std::filesystem::path& of(const std::string& name) const;
    void add(const std::string& name, const std::filesystem::path& path) { paths_[name] = path; }

private:
    std::map<std::string, std::filesystem::path> paths_;
};

// The programs in bin, with the launcher beside this program; throws Error when the
// launcher is missing.
Programs findPrograms(const std::filesystem::path& bin, const std::filesystem::path& include);

// Every program the problem names: its bin programs, which must be there, and its sources
// compiled through runner into folder on jobs (the checker also for each export, and the exported
// valuer statically). A missing program or a compile error throws Error.
void preparePrograms(Programs& programs, const Problem& problem,
                     const std::filesystem::path& folder, int jobs, Progress& progress,
                     const ProgramRunner& runner);

// How the submissions run, by mode: in the sandbox where the machine has it and it starts (with
// "on", a build error where it does not; with "auto", one line on standard error says so), else
// under the plain limits only. An empty run through runner in a folder of work, under the
// submissions' limits, tells. Then one line on standard error names the guarantees that the runs
// go without here, if any, each with why.
runner::Isolation chooseIsolation(runner::SandboxMode mode, int processes, const Programs& programs,
                                  const std::filesystem::path& work,
                                  const runner::Limits& submission_limits, const Machine& machine,
                                  const ProgramRunner& runner);

}  // namespace package_build
