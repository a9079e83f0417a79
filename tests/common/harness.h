// Runs the package's programs as separate processes, the way a contest system does, and hands
// back exactly the bytes they wrote. Every test of a program goes through here, and every run
// goes through the package build's limited runner, under generous time and file-size limits.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace harness {

struct Result {
    int status;       // exit code, or 128 + signal number when the process was killed
    std::string out;  // standard output
    std::string err;  // standard error
};

// Path of a built program: BIN_DIR/program.
std::string bin(const std::string& program);

// Runs program_path with args, feeding stdin_data on standard input. The process works in cwd,
// or in a fresh temporary folder when cwd is empty, with the "NAME=value" settings of environment
// added to this process's own. Throws when the program cannot start or runs out of time.
Result run(const std::string& program_path, const std::vector<std::string>& args,
           const std::string& stdin_data = "", const std::string& cwd = "",
           const std::vector<std::string>& environment = {});

struct SolverRun {
    int status;
    bool has_output;     // segments.out exists after the run
    std::string output;  // bytes of segments.out
    std::string err;     // standard error
};

// Runs the solver named solver_name in a fresh temporary folder that holds segments.in with the
// bytes of input (no segments.in at all when input_present is false).
SolverRun runSolver(const std::string& solver_name, const std::string& input,
                    bool input_present = true);

// A fresh temporary folder, removed with its contents when the test process exits.
std::string makeTempDir();

std::string readFile(const std::string& path);  // whole file; empty when it cannot be read
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// Every regular file below dir with its bytes, by its path inside dir.
std::map<std::string, std::string> filesBelow(const std::string& dir);

// Whether the process is gone, or a zombie that nobody reaped yet, within 30 s: a bound a busy
// machine never reaches, which costs nothing when it ends at once.
bool endsSoon(long pid);

}  // namespace harness
