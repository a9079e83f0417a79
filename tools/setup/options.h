// The package build's command line.
#pragma once

#include <cstdint>
#include <filesystem>

#include "runner/sandbox.h"

namespace package_build {

struct Options {
    std::filesystem::path out = "package";
    std::filesystem::path bin;  // the package's programs
    std::filesystem::path
        source;  // the repository: problem/ holds the tests, manifest and statement
    std::filesystem::path manifest;
    double time_limit = 1;      // CPU seconds per solver run
    uint64_t memory_mib = 256;  // address space per solver run, 0 for none
    int jobs = 0;
    int stress_seeds = 0;        // further generator seeds to judge the solvers on; 0 for none
    bool margin_reruns = false;  // time-outs of fixed groups run again under three times the limit
    runner::SandboxMode sandbox = runner::SandboxMode::Auto;
    int processes = 0;  // processes a solver may start besides itself
};

// Reads the command line: on --help prints the usage and exits with 0; a bad option throws
// BuildError. Every path of the result is absolute, since the programs run in folders of their
// own; jobs left out become the cores this process may use.
Options parseOptions(int argc, char** argv);

}  // namespace package_build
