#include "tools/stages/programs.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tools/core/build_error.h"

namespace fs = std::filesystem;

namespace package_build {

const char* const kReferenceSolver = "solve_sweep_set";

Programs findPrograms(const fs::path& bin) {
    Programs programs;
    programs.bin = bin;
    programs.launcher = fs::read_symlink("/proc/self/exe").parent_path() / "run_launcher";
    if (access(programs.launcher.c_str(), X_OK) != 0)
        throw BuildError("program " + programs.launcher.string() + " is missing");
    return programs;
}

void checkPrograms(const Programs& programs, const Manifest& manifest) {
    std::vector<std::string> names = {"generator",   "validator",      "checker", "checker_ejudge",
                                      "checker_cms", kReferenceSolver, "valuer"};
    for (const SolverExpectation& solver : manifest.solvers) names.push_back(solver.solver);
    for (const std::string& name : names)
        if (access(programs.of(name).c_str(), X_OK) != 0)
            throw BuildError("program " + programs.of(name).string() + " is missing");
}

runner::Isolation chooseIsolation(runner::SandboxMode mode, int processes, const Programs& programs,
                                  const fs::path& work, const runner::Limits& solver_limits) {
    runner::Isolation isolation;
    isolation.group = true;
    isolation.own_user = true;
    isolation.processes = processes;
    isolation.launcher = programs.launcher.string();
    if (mode == runner::SandboxMode::Off) return isolation;
    std::string bwrap = runner::findBwrap(), why = "bwrap is not on PATH";
    if (!bwrap.empty()) {
        // An empty run of a program every machine has, under the solvers' limits.
        const fs::path folder = work / "sandbox-check";
        fs::create_directories(folder);
        runner::Isolation sandboxed = isolation;
        sandboxed.bwrap = bwrap;
        runner::RunOutcome run = runner::runLimited({"/bin/true"}, folder.string(),
                                                    runner::Redirects{}, solver_limits, sandboxed);
        if (run.endedWell()) return sandboxed;
        why = runner::describeEnd(run, run.err);
    }
    if (mode == runner::SandboxMode::On)
        throw BuildError("the sandbox cannot start (" + why + "); --sandbox on requires it");
    std::fprintf(
        stderr,
        "package_build: the sandbox cannot start (%s); solvers run under the plain limits only\n",
        why.c_str());
    return isolation;
}

}  // namespace package_build
