// The limits every run of the build goes under, each rule in one place.
#pragma once

#include <cstdint>

#include "runner/limited_run.h"

namespace package_build {

// The largest answer file a solver may write, and the largest taken from its run: an answer of
// 100000 short numbers stays far below it, and a runaway writer must not fill the disk.
inline constexpr uint64_t kAnswerBytes = uint64_t{64} << 20;

// The wall-clock limit of a run under a CPU limit. Generous: it only catches a run that sleeps or
// blocks, and must not cut short a run that waits for a core on a busy machine.
double wallSecondsFor(double cpu_seconds);

// A solver's run: the CPU limit and its wall limit, memory_mib of address space (0: none), and
// kAnswerBytes per file written.
runner::Limits solverLimits(double cpu_seconds, uint64_t memory_mib);

// The build's own programs (generator, validator, checkers, valuer): far above what they need.
// No memory limit where the solvers have none: a sanitized program reserves far more than it
// uses.
runner::Limits toolLimits(uint64_t memory_mib);

}  // namespace package_build
