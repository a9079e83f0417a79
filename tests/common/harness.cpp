#include "tests/common/harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "runner/limited_run.h"
#include "runner/process_stat.h"
#include "runner/read_file.h"

namespace harness {
namespace {

// Each folder with the process that made it: a forked child (a death test) that exits through
// the exit handlers removes its own folders only, never those its parent still uses.
struct TempDir {
    std::string path;
    pid_t owner;
};
std::vector<TempDir>& tempDirs() {
    static std::vector<TempDir> dirs;
    return dirs;
}

void removeTempDirs() {
    for (const TempDir& dir : tempDirs()) {
        if (dir.owner != getpid()) continue;
        std::error_code error;
        std::filesystem::remove_all(dir.path, error);
        if (error)
            std::fprintf(stderr, "cannot remove %s: %s\n", dir.path.c_str(),
                         error.message().c_str());
    }
}

// Every program a test runs is bounded, so that a regression (an endless loop, a runaway
// writer) fails its test instead of exhausting the machine. No memory limit: a sanitized program
// reserves far more address space than it uses.
runner::Limits testLimits() {
    runner::Limits limits;
    limits.cpu_seconds = 300;
    limits.wall_seconds = 600;
    limits.file_bytes = uint64_t{1} << 30;
    return limits;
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
    tempDirs().push_back({buffer.data(), getpid()});
    return buffer.data();
}

std::string readFile(const std::string& path) { return runner::readFile(path).value_or(""); }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::map<std::string, std::string> filesBelow(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), dir).string()] =
                readFile(entry.path().string());
    return files;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool endsSoon(long pid) {
    for (int i = 0; i < 3000; ++i) {
        const std::optional<runner::ProcessStat> stat = runner::readProcessStat(pid);
        if (!stat || stat->state == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

Result run(const std::string& program_path, const std::vector<std::string>& args,
           const std::string& stdin_data, const std::string& cwd,
           const std::vector<std::string>& environment) {
    const std::string in_path = makeTempDir() + "/stdin";
    writeFile(in_path, stdin_data);
    const std::string work = cwd.empty() ? makeTempDir() : cwd;

    std::vector<std::string> argv = {program_path};
    argv.insert(argv.end(), args.begin(), args.end());
    runner::Redirects streams;
    streams.stdin_path = in_path;
    streams.keep_bytes = SIZE_MAX;  // every byte, however much
    streams.environment = environment;
    const runner::RunOutcome run = runner::runLimited(argv, work, streams, testLimits());
    if (!run.started || run.timeExceeded())
        throw std::runtime_error(program_path + ": " + runner::describeEnd(run, ""));
    Result result;
    result.status = run.signal ? 128 + run.signal : run.exit_code;
    result.out = run.out;
    result.err = run.err;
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
