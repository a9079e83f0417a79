// The package build's wall time, in alternating runs with the sandbox on and off:
//
//   build_wall [--pairs N] [--starts-only] BIN_DIR [package_build options...]
//
// Prints these rows (--starts-only: the last three alone, in seconds rather than minutes):
// - the build with the sandbox against its floor: the CPU time that cannot be avoided (each
//   solver run's CPU time, a run over the limit counting the limit) over the jobs, plus making
//   the tests (the generator runs of the test plan, timed in the same pair);
// - the same against a floor that also counts the CPU time of every other program the build
//   runs (checkers, the validator on every test and mutation, the valuer), from report.json:
//   what is left above it is the build's own cost (starting runs, the sandbox, its own work);
// - the build without the sandbox against that floor as the same build measures it: the build's
//   own cost alone, since no run's CPU time then holds a sandbox's set-up;
// - the build with the sandbox against the build without it;
// - the time to start one empty run (/bin/true) in the sandbox, against the same run without it;
// - the same with as many empty runs at once as the build has jobs (the cores), on threads as the
//   build starts its solvers: the wall time of one run, and the CPU time one run costs (this
//   process and all it started, over the runs).
// Each row: the median ratio of at least 11 pairs with min and max, and both absolute medians.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/limited_run.h"
#include "problem/test_plan.h"
#include "runner/read_file.h"
#include "runner/sandbox.h"

namespace fs = std::filesystem;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Both measurements of a pair, taken in turn: a's first in even pairs, b's first in odd ones.
template <typename A, typename B>
auto inTurn(int pair, const A& measure_a, const B& measure_b) {
    decltype(measure_a()) a{}, b{};
    if (pair % 2 == 0) {
        a = measure_a();
        b = measure_b();
    } else {
        b = measure_b();
        a = measure_a();
    }
    return std::make_pair(a, b);
}

void printRow(const char* name, const std::vector<double>& ratios, const std::vector<double>& a,
              const std::vector<double>& b, const char* unit) {
    std::printf("%-54s %6.2fx (min %5.2f, max %5.2f)  %8.2f %s / %8.2f %s\n", name, median(ratios),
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
    try {
        const nlohmann::json report =
            nlohmann::json::parse(runner::readFile(report_path.string()).value_or(""));
        const double limit = report.at("time_limit_seconds").get<double>();
        double solvers = 0, measured = 0;
        for (const nlohmann::json& solver : report.at("solvers"))
            for (const nlohmann::json& run : solver.at("runs")) {
                const double cpu = run.at("cpu_seconds").get<double>();
                solvers += run.at("verdict") == "TL" ? limit : cpu;
                measured += cpu;
            }
        const double others = report.at("runs_cpu_seconds").get<double>() - measured;
        const double jobs = report.at("jobs").get<double>();
        return {solvers / jobs, (solvers + std::max(others, 0.0)) / jobs};
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "build_wall: %s: %s\n", report_path.c_str(), error.what());
        std::exit(2);
    }
}

// Making the tests: every generator run of the test plan, one after the other, in a fresh folder.
double makeTests(const std::string& bin, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    double seconds = 0;
    for (const test_plan::Source& source : test_plan::kSources) {
        if (!source.program) continue;
        std::vector<std::string> argv = {bin + "/" + source.program};
        std::istringstream words(source.arguments);
        for (std::string word; words >> word;) argv.push_back(word);
        seconds += timed(argv, folder.string());
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = 11, first = 1;
    bool starts_only = false;
    if (argc > first + 1 && std::strcmp(argv[first], "--pairs") == 0) {
        pairs = std::max(11, std::atoi(argv[first + 1]));
        first += 2;
    }
    if (argc > first && std::strcmp(argv[first], "--starts-only") == 0) {
        starts_only = true;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: build_wall [--pairs N] [--starts-only] BIN_DIR "
                     "[package_build options...]\n");
        return 2;
    }
    const std::string bin = fs::absolute(argv[first]).string();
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
    std::vector<double> all_runs_ratios, all_runs_floors, plain_ratios, plain_floors;
    for (int pair = 0; pair < (starts_only ? 0 : pairs); ++pair) {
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
        const double plain = cpuFloors(work / "off" / "report.json").all_runs + tests;
        plain_ratios.push_back(off / plain);
        plain_floors.push_back(plain);
        sandbox_ratios.push_back(on / off);
        on_walls.push_back(on);
        off_walls.push_back(off);
        floors.push_back(floor);
    }
    if (!starts_only) {
        printRow("package build (wall) against its floor", floor_ratios, on_walls, floors, "s");
        printRow("package build against the CPU of all its runs", all_runs_ratios, on_walls,
                 all_runs_floors, "s");
        printRow("package build, sandbox off, against all its runs", plain_ratios, off_walls,
                 plain_floors, "s");
        printRow("package build, sandbox on against off", sandbox_ratios, on_walls, off_walls, "s");
    }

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
        const auto [a, b] = inTurn(
            pair, [&] { return start(sandboxed); }, [&] { return start(plain); });
        start_ratios.push_back(a / b);
        in_sandbox.push_back(a);
        without.push_back(b);
    }
    printRow("empty run started in the sandbox, against without", start_ratios, in_sandbox, without,
             "ms");

    // Many at once: each of the jobs starts its share of the runs one after the other.
    const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    const unsigned runs_per_job = 20;
    struct Batch {
        double wall_ms, cpu_ms;  // of one run
    };
    auto cpuMs = [] {
        double total = 0;
        for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            rusage usage{};
            getrusage(who, &usage);
            total += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        }
        return total;
    };
    auto batch = [&](const runner::Isolation& isolation) {
        std::vector<double> walls(jobs, 0);
        const double cpu_before = cpuMs();
        std::vector<std::thread> threads;
        for (unsigned job = 0; job < jobs; ++job)
            threads.emplace_back([&, job] {
                for (unsigned run = 0; run < runs_per_job; ++run) walls[job] += start(isolation);
            });
        for (std::thread& thread : threads) thread.join();
        const double runs = jobs * runs_per_job;
        double wall = 0;
        for (double job_wall : walls) wall += job_wall;
        return Batch{wall / runs, (cpuMs() - cpu_before) / runs};
    };
    std::vector<double> wall_ratios, cpu_ratios, walls_in, walls_out, cpus_in, cpus_out;
    for (int pair = 0; pair < pairs; ++pair) {
        const auto [a, b] = inTurn(
            pair, [&] { return batch(sandboxed); }, [&] { return batch(plain); });
        wall_ratios.push_back(a.wall_ms / b.wall_ms);
        cpu_ratios.push_back(a.cpu_ms / b.cpu_ms);
        walls_in.push_back(a.wall_ms);
        walls_out.push_back(b.wall_ms);
        cpus_in.push_back(a.cpu_ms);
        cpus_out.push_back(b.cpu_ms);
    }
    const std::string at_once = std::to_string(jobs) + " at once";
    printRow((at_once + ", wall of one run, sandbox against without").c_str(), wall_ratios,
             walls_in, walls_out, "ms");
    printRow((at_once + ", CPU of one run, sandbox against without").c_str(), cpu_ratios, cpus_in,
             cpus_out, "ms");
    fs::remove_all(work);
    return 0;
}
