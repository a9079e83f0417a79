// Runs one program as a separate process under a CPU time, wall time and memory limit, and
// measures what it used. The package build runs every solver, the checker, the validator and the
// valuer through here, and the tests run every program they drive through here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runner {

struct Limits {
    double cpu_seconds = 0;     // 0 = no limit; the process is killed once it has used more
    double wall_seconds = 0;    // 0 = no limit; catches a process that sleeps or blocks
    uint64_t memory_bytes = 0;  // 0 = no limit; address-space limit of the process
    uint64_t file_bytes = 0;    // 0 = no limit; largest file the process may write
};

struct RunOutcome {
    bool started = false;       // false: the program could not be executed (error says why)
    std::string error;
    int exit_code = -1;         // exit status when the process exited, otherwise -1
    int signal = 0;             // the signal that ended the process, otherwise 0
    bool cpu_exceeded = false;  // used more CPU time than the limit (killed, or over it at exit)
    bool wall_exceeded = false; // killed when the wall-clock limit ran out
    double cpu_seconds = 0;     // user + system time of this process alone
    long peak_kib = 0;          // peak resident memory of this process

    bool timeExceeded() const { return cpu_exceeded || wall_exceeded; }
    bool endedWell() const { return started && !timeExceeded() && signal == 0 && exit_code == 0; }
};

struct Redirects {
    std::string stdin_path = "/dev/null";
    std::string stdout_path = "/dev/null";
    std::string stderr_path = "/dev/null";
};

// Runs argv[0] (a path) with argv in the folder cwd under limits, with the standard streams bound
// to the files of redirects (output files are created or truncated). Returns when the process has
// ended; a process over a time limit is killed together with its process group.
RunOutcome runLimited(const std::vector<std::string>& argv, const std::string& cwd,
                      const Redirects& redirects, const Limits& limits);

// Why a run ended badly, in words: why it could not start, the time limit it went over, the
// signal or exit code, followed by the first line of what the program said (said may be empty).
std::string describeEnd(const RunOutcome& run, const std::string& said);

// The first line of a program's text that is not blank, cut at 300 bytes, for a message.
std::string firstLine(const std::string& text);

}  // namespace runner
