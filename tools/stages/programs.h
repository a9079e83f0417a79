// The programs a build runs, and how far the solvers among them are kept from the machine.
#pragma once

#include <filesystem>
#include <string>

#include "runner/limited_run.h"
#include "runner/sandbox.h"
#include "tools/setup/manifest.h"

namespace package_build {

// The solver whose answers are the reference answers.
extern const char* const kReferenceSolver;

struct Programs {
    std::filesystem::path bin;       // the package's programs (--bin)
    std::filesystem::path launcher;  // run_launcher, beside package_build: part of the build
    std::filesystem::path of(const std::string& name) const { return bin / name; }
};

// The programs in bin, with the launcher beside this program; throws BuildError when the
// launcher is missing.
Programs findPrograms(const std::filesystem::path& bin);

// Every program the build runs exists: generator, validator, checker and its exported builds,
// valuer, the reference solver and the manifest's solvers.
void checkPrograms(const Programs& programs, const Manifest& manifest);

// How the solvers run, by mode: in the sandbox where it starts (with "on", a build error where it
// does not; with "auto", one line on standard error says so), else under the plain limits only.
// An empty run in a folder of work, under the solvers' limits, tells.
runner::Isolation chooseIsolation(runner::SandboxMode mode, int processes, const Programs& programs,
                                  const std::filesystem::path& work,
                                  const runner::Limits& solver_limits);

}  // namespace package_build
