// The limits every run of the build goes under, each rule in one place.
#pragma once

#include <cstdint>

#include "runner/limited_run.h"
#include "runner/run_folder.h"

namespace package_build {

// The wall-clock limit of a run under a CPU limit. Generous: it only catches a run that sleeps or
// blocks, and must not cut short a run that waits for a core on a busy machine.
double wallSecondsFor(double cpu_seconds);

// A submission's run: the CPU limit and its wall limit, memory_mib of address space (0: none), and
// output_mib per file written, its output among them: a runaway writer must not fill the disk.
runner::Limits submissionLimits(double cpu_seconds, uint64_t memory_mib, uint64_t output_mib);

// What a submission's folder may hold under its limits: four times its file limit (its output's
// limit), and a few thousand files.
runner::DiskBudget submissionDisk(const runner::Limits& limits);

// The build's own programs (generator, validator, checkers, valuer): far above what they need.
// No memory limit where the submissions have none: a sanitized program reserves far more than it
// uses.
runner::Limits toolLimits(uint64_t memory_mib);

}  // namespace package_build
