// The package build: makes the problem's 35 tests, validates them, stores them with the
// reference answers in a contest system's layout, judges every solver of the manifest on every
// test, scores each with the valuer and compares everything with the manifest.
//
// Exit status: 0 when every solver got what the manifest expects, 1 when something differs,
// 2 when the package could not be built (bad option or manifest, missing program, invalid test,
// failing reference solver, checker or valuer).

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "limited_run.h"
#include "manifest.h"
#include "report.h"
#include "verdict.h"

namespace fs = std::filesystem;
using namespace package_build;

namespace {

const char* const kReferenceSolver = "solve_sweep_set";

// How each test is made: a file kept in the repository, or a generator run in a fresh folder
// whose files are named by test number.
struct TestSource {
    int first, last;
    std::vector<std::string> generator_args;  // empty: the files tools/tests/NNN.dat
};
const std::vector<TestSource> kTestSources = {
    {1, 1, {}},                       // the five-segment example of the problem
    {2, 6, {"2", "1", "0", "0"}},     // small tests, every answer unique
    // Hand-made edge cases: 7 one segment, at the top of the range; 8 the whole range
    // -1000000000..1000000000 around segments at both of its ends, touching in the middle and
    // crossing; 9 a chain on a common left end and one on a common right end, joined by a segment
    // that belongs to both; 10 segments that touch or share ends, containment through a shared
    // end only; 11 crossing minimal containers of equal length, where solvers choose differently.
    {7, 11, {}},
    {12, 27, {"12", "0", "1", "0"}},  // n = 5000 and 10000, shared ends
    {28, 35, {"28", "0", "0", "1"}},  // n = 100000
};

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    fs::path out = "package";
    fs::path bin;
    fs::path source = SOURCE_DIR;
    fs::path manifest;
    double time_limit = 1;
    uint64_t memory_mib = 256;
    int jobs = 0;
};

const char* const kUsage =
    "usage: package_build [options]\n"
    "Builds the problem's tests and answers into the output folder, judges every solver of the\n"
    "manifest on every test and compares verdicts and scores with the manifest.\n"
    "  --out DIR           output folder (default: package)\n"
    "  --time-limit SEC    CPU time limit per run (default: 1)\n"
    "  --memory-limit MIB  address-space limit per run, 0 for none (default: 256)\n"
    "  --jobs N            runs in parallel (default: the cores this process may use)\n"
    "  --manifest FILE     expected results (default: <source>/tools/manifest.txt)\n"
    "  --bin DIR           the package's programs (default: this program's folder)\n"
    "  --source DIR        the repository, for tools/tests and the manifest\n"
    "Exit status: 0 all as expected, 1 a result differs from the manifest, 2 build failure.\n";

double parseNumber(const std::string& option, const std::string& text, double low, double high) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value >= low && value <= high))
        throw BuildError("bad value \"" + text + "\" for " + option);
    return value;
}

// The cores this process may run on (a CPU mask set with taskset or by a container counts),
// so that parallel runs never starve each other into the wall-clock limit.
int usableCores() {
    cpu_set_t mask;
    if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) return CPU_COUNT(&mask);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            throw BuildError("option " + arg + " needs a value (see --help)");
        }
        if (arg == "--out") options.out = value;
        else if (arg == "--bin") options.bin = value;
        else if (arg == "--source") options.source = value;
        else if (arg == "--manifest") options.manifest = value;
        else if (arg == "--time-limit") options.time_limit = parseNumber(arg, value, 0.01, 1000);
        else if (arg == "--memory-limit") options.memory_mib = static_cast<uint64_t>(parseNumber(arg, value, 0, 1 << 20));
        else if (arg == "--jobs") options.jobs = static_cast<int>(parseNumber(arg, value, 1, 1024));
        else throw BuildError("unknown option " + arg + " (see --help)");
    }
    if (options.bin.empty()) options.bin = fs::read_symlink("/proc/self/exe").parent_path();
    if (options.manifest.empty()) options.manifest = options.source / "tools" / "manifest.txt";
    // The programs run in folders of their own, so every path they are given must be absolute.
    for (fs::path* path : {&options.out, &options.bin, &options.source, &options.manifest})
        *path = fs::absolute(*path);
    if (options.jobs == 0) options.jobs = usableCores();
    return options;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string testName(int test) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", test);
    return name;
}

// The first line of what a program wrote, for a message.
std::string firstLine(const std::string& text) {
    size_t start = text.find_first_not_of("\r\n \t");
    if (start == std::string::npos) return "";
    std::string line = text.substr(start, text.find_first_of("\r\n", start) - start);
    return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

// Why a run ended badly, in words.
std::string describeEnd(const RunOutcome& run, const std::string& err) {
    if (!run.started) return run.error;
    if (run.cpu_exceeded) return "CPU time over the limit";
    if (run.wall_exceeded) return "wall time over the limit";
    std::string text = run.signal ? "killed by signal " + std::to_string(run.signal)
                                  : "exit code " + std::to_string(run.exit_code);
    std::string said = firstLine(err);
    return said.empty() ? text : text + ": " + said;
}

// Shows how far a stage has got, on one line of standard error, when that is a terminal.
class Progress {
public:
    explicit Progress(bool enabled) : enabled_(enabled) {}
    void start(const std::string& stage, size_t total) {
        std::lock_guard<std::mutex> lock(mutex_);
        stage_ = stage;
        total_ = total;
        done_ = 0;
        show();
    }
    void tick() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        show();
    }
    void finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (enabled_) std::fprintf(stderr, "\r\033[K");
    }

private:
    void show() {
        if (enabled_) std::fprintf(stderr, "\r\033[K%s %zu/%zu", stage_.c_str(), done_, total_);
    }
    bool enabled_;
    std::mutex mutex_;
    std::string stage_;
    size_t total_ = 0, done_ = 0;
};

// Runs body(0) ... body(count - 1) on jobs threads. The first exception stops the handing out
// of further items and is rethrown once every thread has finished.
void parallelFor(size_t count, int jobs, Progress& progress, const std::function<void(size_t)>& body) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex error_mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < std::min<int>(jobs, static_cast<int>(count)); ++t) {
        threads.emplace_back([&] {
            for (size_t item; !failed && (item = next++) < count;) {
                try {
                    body(item);
                    progress.tick();
                } catch (...) {
                    std::lock_guard<std::mutex> lock(error_mutex);
                    if (!error) error = std::current_exception();
                    failed = true;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    progress.finish();
    if (error) std::rethrow_exception(error);
}

class PackageBuild {
public:
    PackageBuild(const Options& options, const Manifest& manifest)
        : options_(options), manifest_(manifest), progress_(isatty(2)) {
        solver_limits_.cpu_seconds = options.time_limit;
        // Generous: it only catches a run that sleeps or blocks, and must not cut short a run
        // that waits for a core on a busy machine.
        solver_limits_.wall_seconds = 4 * options.time_limit + 4;
        solver_limits_.memory_bytes = options.memory_mib << 20;
        // An answer file holds at most 100000 short numbers; a runaway writer must not fill the disk.
        solver_limits_.file_bytes = uint64_t{64} << 20;
        tool_limits_.cpu_seconds = 60;
        tool_limits_.wall_seconds = 120;
    }

    int run() {
        const auto start = std::chrono::steady_clock::now();
        checkPrograms();
        tests_dir_ = options_.out / "tests";
        fs::remove_all(tests_dir_);
        fs::remove(options_.out / "report.json");
        fs::create_directories(tests_dir_);
        std::string pattern = (fs::temp_directory_path() / "package_build.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw BuildError("cannot create a temporary folder");
        work_ = pattern;
        struct RemoveWork {
            fs::path path;
            ~RemoveWork() { std::error_code ignored; fs::remove_all(path, ignored); }
        } remove_work{work_};

        makeTests();
        validateTests();
        makeAnswers();
        std::vector<SolverResult> results = judgeSolvers();

        BuildSettings settings;
        settings.tests = test_info_;
        settings.time_limit = options_.time_limit;
        settings.memory_limit_bytes = solver_limits_.memory_bytes;
        settings.jobs = options_.jobs;
        settings.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ofstream report(options_.out / "report.json", std::ios::binary);
        report << formatJson(settings, results);
        if (!report.flush()) throw BuildError("cannot write " + (options_.out / "report.json").string());

        std::cout << formatTable(results, options_.time_limit, isatty(1));
        bool all_match = std::all_of(results.begin(), results.end(),
                                     [](const SolverResult& r) { return r.matches(); });
        std::printf("%s: %d tests and answers in %s, report %s; %zu solvers, %d jobs, %.1f s\n",
                    all_match ? "as expected" : "NOT as expected", kTestCount,
                    tests_dir_.string().c_str(), (options_.out / "report.json").string().c_str(),
                    results.size(), options_.jobs, settings.wall_seconds);
        return all_match ? 0 : 1;
    }

private:
    fs::path program(const std::string& name) const { return options_.bin / name; }

    void checkPrograms() const {
        std::vector<std::string> names = {"generator", "validator", "checker", "valuer", kReferenceSolver};
        for (const SolverExpectation& solver : manifest_.solvers) names.push_back(solver.solver);
        for (const std::string& name : names)
            if (access(program(name).c_str(), X_OK) != 0)
                throw BuildError("program " + program(name).string() + " is missing");
    }

    fs::path testPath(int test) const { return tests_dir_ / (testName(test) + ".dat"); }
    fs::path answerPath(int test) const { return tests_dir_ / (testName(test) + ".ans"); }

    void makeTests() {
        progress_.start("making tests", kTestSources.size());
        for (const TestSource& source : kTestSources) {
            if (source.generator_args.empty()) {
                for (int test = source.first; test <= source.last; ++test) {
                    fs::path file = options_.source / "tools" / "tests" / (testName(test) + ".dat");
                    if (!fs::exists(file)) throw BuildError("test " + std::to_string(test) + ": " + file.string() + " is missing");
                    fs::copy_file(file, testPath(test), fs::copy_options::overwrite_existing);
                    recordTest(test, "tools/tests/" + testName(test) + ".dat");
                }
            } else {
                fs::path folder = work_ / ("generator-" + source.generator_args[0]);
                fs::create_directories(folder);
                std::vector<std::string> argv = {program("generator").string()};
                argv.insert(argv.end(), source.generator_args.begin(), source.generator_args.end());
                std::string command = "generator";
                for (const std::string& arg : source.generator_args) command += " " + arg;
                Redirects streams;
                streams.stderr_path = (work_ / ("generator-" + source.generator_args[0] + ".err")).string();
                RunOutcome run = runLimited(argv, folder.string(), streams, tool_limits_);
                if (!run.endedWell())
                    throw BuildError(command + " failed: " + describeEnd(run, readFile(streams.stderr_path)));
                for (int test = source.first; test <= source.last; ++test) {
                    fs::path file = folder / std::to_string(test);
                    if (!fs::exists(file)) throw BuildError(command + " did not write test " + std::to_string(test));
                    fs::copy_file(file, testPath(test), fs::copy_options::overwrite_existing);
                    recordTest(test, command);
                }
            }
            progress_.tick();
        }
        progress_.finish();
    }

    void recordTest(int test, const std::string& source) {
        TestInfo info;
        info.number = test;
        info.source = source;
        std::ifstream in(testPath(test));
        in >> info.segments;
        test_info_.push_back(info);
        std::sort(test_info_.begin(), test_info_.end(),
                  [](const TestInfo& a, const TestInfo& b) { return a.number < b.number; });
    }

    void validateTests() {
        std::vector<std::string> problems(kTestCount + 1);
        progress_.start("validating", kTestCount);
        parallelFor(kTestCount, options_.jobs, progress_, [&](size_t item) {
            int test = static_cast<int>(item) + 1;
            Redirects streams;
            streams.stdin_path = testPath(test).string();
            streams.stdout_path = (work_ / ("validator-" + testName(test) + ".out")).string();
            streams.stderr_path = (work_ / ("validator-" + testName(test) + ".err")).string();
            RunOutcome run = runLimited({program("validator").string()}, work_.string(), streams, tool_limits_);
            if (!run.endedWell())
                problems[test] = describeEnd(run, readFile(streams.stderr_path) + readFile(streams.stdout_path));
        });
        for (int test = 1; test <= kTestCount; ++test)
            if (!problems[test].empty())
                throw BuildError("test " + std::to_string(test) + " is invalid: validator " + problems[test]);
    }

    // Runs a solver on a test in a folder of its own that holds nothing but segments.in.
    RunOutcome runSolver(const std::string& solver, int test, const fs::path& folder, std::string* err) {
        fs::path cwd = folder / "work";
        fs::create_directories(cwd);
        fs::copy_file(testPath(test), cwd / "segments.in");
        Redirects streams;
        streams.stdout_path = (folder / "stdout").string();
        streams.stderr_path = (folder / "stderr").string();
        RunOutcome run = runLimited({program(solver).string()}, cwd.string(), streams, solver_limits_);
        *err = readFile(streams.stderr_path);
        return run;
    }

    void makeAnswers() {
        progress_.start("answers", kTestCount);
        parallelFor(kTestCount, options_.jobs, progress_, [&](size_t item) {
            int test = static_cast<int>(item) + 1;
            fs::path folder = work_ / ("answer-" + testName(test));
            std::string err;
            RunOutcome run = runSolver(kReferenceSolver, test, folder, &err);
            if (!run.endedWell())
                throw BuildError(std::string(kReferenceSolver) + " failed on test " + std::to_string(test) +
                                 ": " + describeEnd(run, err));
            fs::copy_file(folder / "work" / "segments.out", answerPath(test), fs::copy_options::overwrite_existing);
            fs::remove_all(folder);
        });
    }

    RunRecord judge(const std::string& solver, int test) {
        fs::path folder = work_ / ("run-" + solver + "-" + testName(test));
        std::string err;
        RunOutcome run = runSolver(solver, test, folder, &err);
        RunRecord record;
        record.test = test;
        record.cpu_seconds = run.cpu_seconds;
        record.peak_kib = run.peak_kib;
        record.exit_code = run.exit_code;
        record.signal = run.signal;
        if (std::optional<Verdict> verdict = verdictOfRun(run)) {
            record.verdict = *verdict;
            record.message = describeEnd(run, err);
        } else {
            Redirects streams;
            streams.stdout_path = (folder / "checker.out").string();
            streams.stderr_path = (folder / "checker.err").string();
            // The checker reads the pristine test, whatever the solver did to its copy.
            RunOutcome check = runLimited({program("checker").string(), testPath(test).string(),
                                           (folder / "work" / "segments.out").string(), answerPath(test).string()},
                                          folder.string(), streams, tool_limits_);
            std::string said = firstLine(readFile(streams.stderr_path) + readFile(streams.stdout_path));
            std::optional<Verdict> judged = verdictOfChecker(check);
            if (!judged)
                throw BuildError("checker failed on test " + std::to_string(test) + " judging " + solver + ": " +
                                 describeEnd(check, said));
            record.verdict = *judged;
            record.message = said;
        }
        fs::remove_all(folder);
        return record;
    }

    int score(const std::string& solver, const std::vector<RunRecord>& runs) {
        // The valuer's protocol: the count, then per test its status and two numbers it ignores
        // (here the score and the time in milliseconds, as a contest system writes them).
        std::string input = std::to_string(runs.size()) + "\n";
        for (const RunRecord& run : runs)
            input += std::to_string(valuerStatus(run.verdict)) + " 0 " +
                     std::to_string(static_cast<long>(run.cpu_seconds * 1000)) + "\n";
        fs::path base = work_ / ("valuer-" + solver);
        std::ofstream(base.string() + ".in", std::ios::binary) << input;
        Redirects streams;
        streams.stdin_path = base.string() + ".in";
        streams.stdout_path = base.string() + ".out";
        streams.stderr_path = base.string() + ".err";
        RunOutcome run = runLimited({program("valuer").string()}, work_.string(), streams, tool_limits_);
        std::string out = readFile(streams.stdout_path);
        if (!run.endedWell())
            throw BuildError("valuer failed for " + solver + ": " + describeEnd(run, readFile(streams.stderr_path)));
        char* end = nullptr;
        long value = std::strtol(out.c_str(), &end, 10);
        if (out.empty() || *end != '\0')
            throw BuildError("valuer printed \"" + out + "\" for " + solver + ", not a score");
        return static_cast<int>(value);
    }

    std::vector<SolverResult> judgeSolvers() {
        const size_t solvers = manifest_.solvers.size();
        std::vector<std::vector<RunRecord>> runs(solvers, std::vector<RunRecord>(kTestCount));
        // The large tests first, so that the slow runs do not all come at the end.
        std::vector<std::pair<size_t, int>> items;
        for (int test = kTestCount; test >= 1; --test)
            for (size_t s = 0; s < solvers; ++s) items.push_back({s, test});
        progress_.start("judging", items.size());
        parallelFor(items.size(), options_.jobs, progress_, [&](size_t item) {
            auto [s, test] = items[item];
            runs[s][test - 1] = judge(manifest_.solvers[s].solver, test);
        });
        std::vector<SolverResult> results;
        for (size_t s = 0; s < solvers; ++s) {
            const SolverExpectation& expected = manifest_.solvers[s];
            results.push_back(summarize(expected, runs[s], score(expected.solver, runs[s])));
        }
        return results;
    }

    Options options_;
    const Manifest& manifest_;
    Progress progress_;
    Limits solver_limits_, tool_limits_;
    fs::path tests_dir_, work_;
    std::vector<TestInfo> test_info_;
};

}  // namespace

int main(int argc, char** argv) {
    try {
        Options options = parseOptions(argc, argv);
        Manifest manifest;
        try {
            manifest = parseManifest(readFile(options.manifest));
        } catch (const ManifestError& error) {
            throw BuildError(options.manifest.string() + ": " + error.what());
        }
        PackageBuild build(options, manifest);
        return build.run();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "package_build: %s\n", error.what());
        return 2;
    }
}
