// The package build's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "runner/sandbox.h"

namespace package_build {

struct Options {
    std::filesystem::path problem;      // the problem folder: <source>/problem when not given
    std::filesystem::path new_problem;  // --new: write a new problem folder there, build nothing
    std::filesystem::path out = "package";
    std::filesystem::path bin;       // the programs of --bin problems, and the build's own
    std::filesystem::path source;    // the repository, whose problem/ is built by default
    std::filesystem::path korvex;    // the folder of korvex.h, for compiled programs
    std::filesystem::path manifest;  // empty: the problem's own expected results
    // The problem's limits where these are not given.
    std::optional<double> time_limit;    // CPU seconds per submission run
    std::optional<uint64_t> memory_mib;  // address space per submission run, 0 for none
    int jobs = 0;
    int stress_seeds = 0;        // further generator seeds to judge the submissions on; 0 for none
    bool margin_reruns = false;  // time-outs of fixed groups run again under three times the limit
    runner::SandboxMode sandbox = runner::SandboxMode::Auto;
    int processes = 0;  // processes a submission may start besides itself
    bool help = false;  // --help: print the usage, build nothing
};

// The usage text that --help prints.
const char* usage();

// Reads the command line: --help stops it there, with help set; a bad option throws Error.
// Every path of the result is absolute, since the programs run in folders of their own; jobs left
// out become the cores this process may use.
Options parseOptions(int argc, char** argv);

}  // namespace package_build
