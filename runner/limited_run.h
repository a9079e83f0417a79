// Runs one program as a separate process under a CPU time, wall time and memory limit, and
// measures what it used. The package build runs every solver, the checker, the validator and the
// valuer through here, and the tests run every program they drive through here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

struct Limits {
    double cpu_seconds = 0;   // 0 = no limit; the process is killed once it has used more
    double wall_seconds = 0;  // 0 = no limit; catches a process that sleeps or blocks
    // 0 = no limit. In a control group with the memory controller: one budget for everything the
    // run holds (all its processes, threads, memory files, tmpfs pages), with no swap; elsewhere
    // the address-space limit of each process.
    uint64_t memory_bytes = 0;
    uint64_t file_bytes = 0;  // 0 = no limit; largest file the process may write
    // 0 = as this process has it. The stack's size, so that a deep recursion gets the same
    // verdict whatever the stack limit of the shell that started the build; kept as inherited
    // where the memory limit falls back to the address space.
    uint64_t stack_bytes = 0;
    // 0: as the isolation says (the program, its processes and its threads). Else the tasks
    // the run may have in all, processes and threads alike (a compiler's JVM has many), where
    // its group or its own user caps them.
    int tasks = 0;
};

// The threads a run may have besides its processes, where its group caps its tasks.
constexpr int kDefaultThreads = 16;

// How far a run is kept from the machine, for programs the build does not trust.
struct Isolation {
    std::string bwrap;   // the sandbox program (see sandbox.h); empty: no sandbox
    bool group = false;  // a control group of its own where the machine has them: the CPU time of
                         // every process it starts counts, its memory is one budget, its tasks
                         // are capped, and none outlives the run
    int processes = 0;   // processes it may start besides itself; in the sandbox 0 forbids them
    // Its tasks are capped at the program, processes and threads, all of one budget: the kernel
    // counts processes and threads alike (pids.max, RLIMIT_NPROC), so that a run may spend the
    // threads' share on processes where it may start any.
    int threads = kDefaultThreads;
    std::string launcher;   // run_launcher: the program is started by it, so that its peak memory
                            // is its own, not this process's; empty: started directly. The
                            // sandbox needs it.
    bool own_user = false;  // a user of its own (run_user.h) where the build may give one; the
                            // run's folder is made its own
    // In the sandbox, further host paths it shows at their own paths, for a compiler's run:
    // read-only (its sources and include folders, a toolchain outside /usr, toolchainFolders()
    // of sandbox.h), and writable (its output folder, made the run's own like its folder).
    std::vector<std::string> read_only, writable;
};

struct RunOutcome {
    bool started = false;  // false: the program could not be executed (error says why)
    // Why it could not start, or, for a run that started, why its output could not be taken.
    std::string error;
    int exit_code = -1;            // exit status when the process exited, otherwise -1
    int signal = 0;                // the signal that ended the process, otherwise 0
    bool cpu_exceeded = false;     // used more CPU time than the limit (killed, or over it at exit)
    bool wall_exceeded = false;    // killed when the wall-clock limit ran out
    bool memory_exceeded = false;  // its group's memory budget made the kernel end a process
    // Its folder's disk budget ran out (run_folder.h): set by whoever made the folder.
    bool disk_exceeded = false;
    double cpu_seconds = 0;  // user + system time of the process and of what it started
    // The most memory its group held, where it has the memory controller; else the peak
    // resident memory of the process (or its largest child).
    long peak_kib = 0;
    std::string out, err;  // standard output and error, each cut at Redirects::keep_bytes

    bool timeExceeded() const { return cpu_exceeded || wall_exceeded; }
    bool endedWell() const {
        return started && error.empty() && !timeExceeded() && !memory_exceeded && !disk_exceeded &&
               signal == 0 && exit_code == 0;
    }
};

struct Redirects {
    std::string stdin_path = "/dev/null";
    // Where set, standard output goes into this file (made anew, under the file size limit)
    // instead of a pipe, and RunOutcome::out stays empty.
    std::string stdout_path;
    // Standard input and output as files of the run's folder (folder_streams.h), which count in
    // its disk budget and name nothing of the host: standard input (unless /dev/null) a
    // read-only copy of stdin_path, standard output (where stdout_path is set) a file there,
    // copied to stdout_path once the run has ended well, when it holds at most the file limit.
    // Where they cannot be had, the run does not start, or does not end well: error says why.
    bool streams_in_folder = false;
    // Standard output and error come through pipes; beyond this many bytes each, what the
    // program writes is read and dropped, so that it never blocks and never fills memory.
    size_t keep_bytes = size_t{1} << 20;
    // "NAME=value" settings the program gets besides this process's environment (a sandboxed
    // program gets these alone).
    std::vector<std::string> environment;
};

// Runs argv[0] (a path) with argv in the folder cwd under limits, standard input from
// redirects.stdin_path, no other descriptor inherited. Returns when the process has ended; a
// process over a time limit is killed together with its process group (and its control group).
// Throws Cancelled when cancelRuns() was called before or during the run, which it ends.
RunOutcome runLimited(const std::vector<std::string>& argv, const std::string& cwd,
                      const Redirects& redirects, const Limits& limits,
                      const Isolation& isolation = {});

struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("interrupted") {}
};

// Ends every run in progress and makes further runs throw Cancelled; safe in a signal handler.
void cancelRuns();

// The CPU time of every run of this process so far, as each run measured it.
double cpuSecondsOfRuns();

// Why a run ended badly, in words: why it could not start, the time limit, memory or disk budget
// it went over, the signal or exit code, followed by the first line of what the program said
// (said may be empty).
std::string describeEnd(const RunOutcome& run, const std::string& said);

// The first line of a program's text that is not blank, cut at 300 bytes, for a message.
std::string firstLine(const std::string& text);

}  // namespace runner
