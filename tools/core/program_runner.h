// The seam between the build and the programs it runs. Every stage runs a program through a
// ProgramRunner: the build's own is SandboxRunner (the limited run of runner/, in the sandbox
// where an isolation asks for it); a test brings a runner of its own that answers with scripted
// outcomes (a time-out, a crash, a memory budget spent, an output written or not), so that a
// stage is tested in milliseconds without starting a process.
//
// A program is a command line, not only a binary: argv[0] is the file started, and an
// interpreter, a script and its flags follow it ("python3 sol.py", "java -cp . Main"); a
// protocol's arguments go after them ("validator input answer feedback/ < output"). Its exit code
// is returned as it is, for a protocol to read (42 accepted, 43 rejected). Two programs joined by
// pipes, or a compile in the sandbox, are calls of this form as well.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "runner/pair_run.h"

namespace package_build {

// One run of a program.
struct ProgramCall {
    std::vector<std::string> argv = {};  // the command line; argv[0] is a path
    std::filesystem::path folder = {};   // the working folder, which exists
    // Standard input from a file (/dev/null unless set), standard output into a file where set
    // (else kept in the outcome's out), standard error kept in the outcome's err; the bytes kept
    // of each and the environment the program gets besides the build's.
    runner::Redirects streams = {};
    runner::Limits limits = {};
    runner::Isolation isolation = {};  // how far it is kept from the machine; none by default
};

// How a run ended: runner::RunOutcome (started or why not, the exit code or the signal, the CPU
// time, the peak memory, the limit or budget it went over, what it printed) and its wall time.
struct ProgramOutcome : runner::RunOutcome {
    double wall_seconds = 0;
};

// Two programs joined by pipes (runner/pair_run.h): an interactor (the output validator of an
// interactive problem, `validator input answer feedback_dir [args]`) and a submission, each a call
// of its own, whose standard input and output are the pair's pipes (stdin_path, stdout_path and
// streams_in_folder are not used; standard error and the environment are as in any call). The
// interactor's isolation shows its input and answer read-only and its feedback folder writable.
struct PairCall {
    ProgramCall interactor = {}, submission = {};
    runner::PairLimits limits = {};  // the pair's wall clock, the submission's output cap
};

class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    // Runs the call to its end. Throws runner::Cancelled when the build is interrupted.
    virtual ProgramOutcome run(const ProgramCall& call) const = 0;
    // Runs the pair to the end of both: how each ended (with its wall time), which ended first;
    // runner::judgePair (runner/pair_verdict.h) gives the verdict. Throws runner::Cancelled when
    // the build is interrupted.
    virtual runner::PairOutcome runPair(const PairCall& call) const = 0;
};

// The build's runner: every call a limited run of runner/, its wall time measured here.
class SandboxRunner : public ProgramRunner {
public:
    ProgramOutcome run(const ProgramCall& call) const override;
    runner::PairOutcome runPair(const PairCall& call) const override;
};

}  // namespace package_build
