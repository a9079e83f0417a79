#include "harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {
namespace {

std::vector<std::string>& tempDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

void removeTempDirs() {
    for (const std::string& dir : tempDirs()) {
        std::string command = "rm -rf '" + dir + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
    }
}

int openOrDie(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    return fd;
}

}  // namespace

std::string bin(const std::string& program) { return std::string(BIN_DIR) + "/" + program; }

std::string makeTempDir() {
    static bool registered = false;
    if (!registered) {
        tempDirs();  // constructed before the exit handler is registered, so it outlives it
        std::atexit(removeTempDirs);
        registered = true;
    }
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/segtest.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    tempDirs().push_back(buffer.data());
    return buffer.data();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

Result run(const std::string& program_path, const std::vector<std::string>& args,
           const std::string& stdin_data, const std::string& cwd) {
    // The streams go through files, so a large output can never stall the child on a full pipe.
    const std::string io = makeTempDir();
    const std::string in_path = io + "/stdin", out_path = io + "/stdout", err_path = io + "/stderr";
    writeFile(in_path, stdin_data);
    const std::string work = cwd.empty() ? makeTempDir() : cwd;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in_fd = openOrDie(in_path, O_RDONLY);
        int out_fd = openOrDie(out_path, O_WRONLY | O_CREAT | O_TRUNC);
        int err_fd = openOrDie(err_path, O_WRONLY | O_CREAT | O_TRUNC);
        if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(126);
        if (chdir(work.c_str()) != 0) _exit(126);
        execv(program_path.c_str(), argv.data());
        _exit(127);
    }
    int wait_status = 0;
    if (waitpid(pid, &wait_status, 0) < 0) throw std::runtime_error("waitpid failed");
    Result result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.out = readFile(out_path);
    result.err = readFile(err_path);
    return result;
}

SolverRun runSolver(const std::string& solver_name, const std::string& input, bool input_present) {
    const std::string work = makeTempDir();
    if (input_present) writeFile(work + "/segments.in", input);
    Result r = run(bin(solver_name), {}, "", work);
    SolverRun s;
    s.status = r.status;
    s.has_output = fileExists(work + "/segments.out");
    s.output = readFile(work + "/segments.out");
    s.err = r.err;
    return s;
}

}  // namespace harness
