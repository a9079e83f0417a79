/*
 * Passes the build's calls on to the runner library, field by field, and adds the wall time of a
 * single run, which it measures around the call.
 */
#include "tools/core/program_runner.h"

#include <chrono>

namespace package_build {

ProgramOutcome SandboxRunner::run(const ProgramCall& call) const {
    const auto started = std::chrono::steady_clock::now();
    ProgramOutcome outcome;
    // Assigns only the base part of the outcome; wall_seconds is set separately below.
    static_cast<runner::RunOutcome&>(outcome) = runner::runLimited(
        call.argv, call.folder.string(), call.streams, call.limits, call.isolation);
    outcome.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return outcome;
}

runner::PairOutcome SandboxRunner::runPair(const PairCall& call) const {
    auto side = [](const ProgramCall& program) {
        return runner::PairSide{program.argv, program.folder.string(), program.streams,
                                program.limits, program.isolation};
    };
    return runner::runPair(side(call.interactor), side(call.submission), call.limits);
}

}  // namespace package_build
