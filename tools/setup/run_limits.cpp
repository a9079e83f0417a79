/*
 * Computes the time, memory and file limits for submissions and for the build's own tools,
 * converting MiB to bytes.
 */
#include "tools/setup/run_limits.h"

#include <algorithm>

namespace package_build {

// A limit of 1 CPU second gives 8 seconds of wall time; the constant 4 keeps very short limits
// from becoming too tight.
double wallSecondsFor(double cpu_seconds) { return 4 * cpu_seconds + 4; }

runner::Limits submissionLimits(double cpu_seconds, uint64_t memory_mib, uint64_t output_mib) {
    runner::Limits limits;
    limits.cpu_seconds = cpu_seconds;
    limits.wall_seconds = wallSecondsFor(cpu_seconds);
    // 256 MiB becomes 268435456 bytes, and 0 stays 0, for no limit.
    limits.memory_bytes = memory_mib << 20;
    limits.file_bytes = output_mib << 20;
    // The stack may take the whole memory limit, as contest systems allow.
    limits.stack_bytes = limits.memory_bytes;
    return limits;
}

runner::DiskBudget submissionDisk(const runner::Limits& limits) {
    return {4 * limits.file_bytes, 4096};
}

runner::Limits toolLimits(uint64_t memory_mib) {
    runner::Limits limits;
    limits.cpu_seconds = 60;
    limits.wall_seconds = 120;
    // Shifting by 22 gives four times the submissions' limit in bytes, but at least 1 GiB: 64 MiB
    // gives 1 GiB, 512 MiB gives 2 GiB.
    limits.memory_bytes = memory_mib ? std::max<uint64_t>(memory_mib << 22, uint64_t{1} << 30) : 0;
    limits.file_bytes = uint64_t{256} << 20;
    return limits;
}

}  // namespace package_build
