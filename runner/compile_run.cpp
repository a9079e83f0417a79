/*
 * Builds a compiler's run from the solvers' isolation, replacing the paths it may see and its
 * limits; starting the run is left to the caller.
 */
#include "runner/compile_run.h"

#include "runner/sandbox.h"

namespace runner {

CompileRun compileRun(const Isolation& sandboxed, const std::vector<std::string>& read_only,
                      const std::string& output) {
    CompileRun run;
    run.isolation = sandboxed;
    // Assigned, not appended: the solvers' own read-only paths are dropped.
    run.isolation.read_only = toolchainFolders();
    run.isolation.read_only.insert(run.isolation.read_only.end(), read_only.begin(),
                                   read_only.end());
    run.isolation.writable = {output};
    // A compiler's driver starts its passes (cc1plus, as, ld) as processes.
    run.isolation.processes = 64;
    run.limits.cpu_seconds = 60;
    run.limits.wall_seconds = 180;
    // Widened before the shift, since 2 << 30 is 2147483648, one past a 32-bit int.
    run.limits.memory_bytes = uint64_t{2} << 30;
    run.limits.file_bytes = uint64_t{1} << 30;
    run.limits.tasks = 1024;
    run.redirects.environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=/sandbox/run",
                                 "TMPDIR=/sandbox/run", "LANG=C.UTF-8"};
    return run;
}

}  // namespace runner
