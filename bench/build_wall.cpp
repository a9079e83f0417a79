// The package build's wall time, in alternating runs with the sandbox on and off:
//
//   build_wall [--pairs N] BIN_DIR [package_build options...]
//
// Prints four rows:
// - the build with the sandbox against its floor: the CPU time that cannot be avoided (each
//   solver run's CPU time, a run over the limit counting the limit) over the jobs, plus making
//   the tests (the generator runs of the test plan, timed in the same pair);
// - the same against a floor that also counts the CPU time of every other program the build
//   runs (checkers, the validator on every test and mutation, the valuer), from report.json:
//   what is left above it is the build's own cost (starting runs, the sandbox, its own work);
// - the build with the sandbox against the build without it;
// - the time to start one empty run (/bin/true) in the sandbox, against the same run without it.
// Each row: the median ratio of at least 11 pairs with min and max, and both absolute medians.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "json_reader.h"
#include "limited_run.h"
#include "problem/test_plan.h"
#include "read_file.h"
#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printRow(const char* name, const std::vector<double>& ratios, const std::vector<double>& a,
              const std::vector<double>& b, const char* unit) {
    std::printf("%-44s %6.2fx (min %5.2f, max %5.2f)  %8.2f %s / %8.2f %s\n", name, median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), median(a), unit, median(b), unit);
    std::fflush(stdout);
}

// Wall seconds of one run of argv in cwd; output dropped. Stops the benchmark when it fails.
double timed(const std::vector<std::string>& argv, const std::string& cwd) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0 || !freopen("/dev/null", "w", stdout) ||
            !freopen("/dev/null", "w", stderr))
            _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The package build ends with 1 when a result differs from the manifest: still timed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "build_wall: %s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(2);
    }
    return seconds;
}

// The floors' CPU parts from a build's report.json, over the jobs: every solver run's CPU time,
// a run over the time limit counting the limit; and that plus every other run's CPU time.
struct CpuFloors {
    double solvers, all_runs;
};
CpuFloors cpuFloors(const fs::path& report_path) {
    const package_build::Json report =
        package_build::parseJson(runner::readFile(report_path.string()).value_or("{}"));
    const double limit = std::stod(report["time_limit_seconds"].text);
    double solvers = 0, measured = 0;
    for (const package_build::Json& solver : report["solvers"].items)
        for (const package_build::Json& run : solver["runs"].items) {
            const double cpu = std::stod(run["cpu_seconds"].text);
            solvers += run["verdict"].text == "TL" ? limit : cpu;
            measured += cpu;
        }
    const double others = std::stod(report["runs_cpu_seconds"].text) - measured;
    const double jobs = std::stod(report["jobs"].text);
    return {solvers / jobs, (solvers + std::max(others, 0.0)) / jobs};
}

// Making the tests: every generator run of the test plan, one after the other, in a fresh folder.
double makeTests(const std::string& bin, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    double seconds = 0;
    for (const test_plan::Source& source : test_plan::kSources) {
        if (!source.generator) continue;
        std::vector<std::string> argv = {bin + "/generator"};
        std::istringstream words(source.generator);
        for (std::string word; words >> word;) argv.push_back(word);
        seconds += timed(argv, folder.string());
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = 11, first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--pairs") == 0) {
        pairs = std::max(11, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: build_wall [--pairs N] BIN_DIR [package_build options...]\n");
        return 2;
    }
    const std::string bin = argv[first];
    const std::vector<std::string> extra(argv + first + 1, argv + argc);
    char pattern[] = "/tmp/build_wall.XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const fs::path work = pattern;

    auto build = [&](const char* sandbox) {
        std::vector<std::string> args = {bin + "/package_build", "--out", (work / sandbox).string(),
                                         "--sandbox", sandbox};
        args.insert(args.end(), extra.begin(), extra.end());
        return timed(args, work.string());
    };
    std::vector<double> floor_ratios, sandbox_ratios, on_walls, off_walls, floors;
    std::vector<double> all_runs_ratios, all_runs_floors;
    for (int pair = 0; pair < pairs; ++pair) {
        double on, off, tests;
        if (pair % 2 == 0) {
            on = build("on");
            tests = makeTests(bin, work / "tests");
            off = build("off");
        } else {
            off = build("off");
            tests = makeTests(bin, work / "tests");
            on = build("on");
        }
        const CpuFloors cpu = cpuFloors(work / "on" / "report.json");
        const double floor = cpu.solvers + tests, all_runs = cpu.all_runs + tests;
        floor_ratios.push_back(on / floor);
        all_runs_ratios.push_back(on / all_runs);
        all_runs_floors.push_back(all_runs);
        sandbox_ratios.push_back(on / off);
        on_walls.push_back(on);
        off_walls.push_back(off);
        floors.push_back(floor);
    }
    printRow("package build (wall) against its floor", floor_ratios, on_walls, floors, "s");
    printRow("package build against the CPU of all its runs", all_runs_ratios, on_walls,
             all_runs_floors, "s");
    printRow("package build, sandbox on against off", sandbox_ratios, on_walls, off_walls, "s");

    // One empty run, started as the build starts a solver's, in the sandbox and without it.
    runner::Isolation plain;
    plain.launcher = bin + "/run_launcher";
    plain.group = true;
    runner::Isolation sandboxed = plain;
    sandboxed.bwrap = runner::findBwrap();
    const fs::path folder = work / "empty";
    fs::create_directories(folder);
    runner::Limits limits;
    limits.cpu_seconds = 1;
    limits.wall_seconds = 10;
    limits.memory_bytes = uint64_t{256} << 20;
    auto start = [&](const runner::Isolation& isolation) {
        const auto begin = std::chrono::steady_clock::now();
        runner::RunOutcome run = runner::runLimited({"/bin/true"}, folder.string(),
                                                    runner::Redirects{}, limits, isolation);
        if (!run.endedWell()) {
            std::fprintf(stderr, "build_wall: an empty run failed: %s\n",
                         runner::describeEnd(run, run.err).c_str());
            std::exit(2);
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count();
    };
    std::vector<double> start_ratios, in_sandbox, without;
    for (int pair = 0; pair < 10 * pairs; ++pair) {
        double a, b;
        if (pair % 2 == 0) {
            a = start(sandboxed);
            b = start(plain);
        } else {
            b = start(plain);
            a = start(sandboxed);
        }
        start_ratios.push_back(a / b);
        in_sandbox.push_back(a);
        without.push_back(b);
    }
    printRow("empty run started in the sandbox, against without", start_ratios, in_sandbox, without,
             "ms");
    fs::remove_all(work);
    return 0;
}
