// A compiler's run in the sandbox, as a run of the sandbox's own: its own user, the toolchain
// (/usr and the machine's folders that toolchains read), its sources and include folders visible
// read-only at their own paths, one output folder writable, nothing else of the host; under
// limits a compiler needs (a JVM or go starts many threads). The caller runs it with runLimited:
//
//   const runner::CompileRun compile = runner::compileRun(solver_isolation, {sources, include},
//                                                         output_folder);
//   runner::RunFolder work(temporary_folder, {1 << 30, 100000});  // its working folder
//   runner::RunOutcome run = runner::runLimited({"/usr/bin/g++", ..., "-o", output_folder + "/x"},
//                                               work.path(), compile.redirects, compile.limits,
//                                               compile.isolation);
//
// then takes the program out of the output folder (copyRunFile, output_file.h) and shows
// run.err, the compiler's words, which can hold nothing the run could not read. The run's user
// must be able to read the sources: where they lie in a folder only their owner may read, copy
// them first. Outside the sandbox (an isolation without bwrap) nothing of this holds: the
// compiler sees what the build's user sees.
#pragma once

#include <string>
#include <vector>

#include "runner/limited_run.h"

namespace runner {

struct CompileRun {
    Isolation isolation;
    Limits limits;
    Redirects redirects;
};

// The compiler's run in the sandbox of sandboxed (the solvers' isolation: its sandbox, launcher,
// group and own user), seeing read_only (sources, include folders, a toolchain outside /usr) and
// writing output (a folder the caller made for it, empty, given to the run's user for the run).
// Defaults: 60 s of CPU time, 180 s of wall time, 2 GiB of memory, 1 GiB per file, 1024 tasks
// (processes and threads together); PATH, HOME and TMPDIR for the toolchain, the last two its
// working folder.
CompileRun compileRun(const Isolation& sandboxed, const std::vector<std::string>& read_only,
                      const std::string& output);

}  // namespace runner
