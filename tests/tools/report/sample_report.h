// What the report's tests build their reports from: the 35 tests of the plan and every run of a
// few solvers, each of which a test then changes as it needs.
#pragma once

#include <string>
#include <vector>

#include "problem/test_plan.h"
#include "tests/tools/segments_problem.h"
#include "tools/report/report.h"

namespace sample_report {

// Every test of the plan: test 1 the hand-made example, the others made by the generator; n as
// segments(test), and 12 bytes a segment.
template <typename Segments>
std::vector<package_build::TestRecord> tests(const Segments& segments) {
    std::vector<package_build::TestRecord> records;
    for (int test = 1; test <= test_plan::kTestCount; ++test) {
        const int n = segments(test);
        records.push_back({test, "test " + std::to_string(test),
                           test == 1 ? "tests/001.dat" : "generator 2 1 0 0", n, "n",
                           static_cast<uint64_t>(12 * n + test)});
    }
    return records;
}

// Each solver's runs, one per test: OK with exit code 0, step * test * (s + 1) seconds of CPU for
// the s-th solver, a peak memory and a checker's message of their own.
struct Runs {
    Runs(size_t solvers, double step) : of(solvers) {
        for (size_t s = 0; s < solvers; ++s)
            for (int test = 1; test <= test_plan::kTestCount; ++test) {
                package_build::RunRecord run;
                run.test = test;
                run.verdict = package_build::Verdict::OK;
                run.cpu_seconds = step * test * static_cast<double>(s + 1);
                run.peak_kib = 900 + 10 * test + static_cast<long>(s);
                run.exit_code = 0;
                run.message = "ok " + std::to_string(test) + " answers";
                of[s].push_back(run);
            }
    }

    // The run of a solver on a test, ended otherwise.
    void set(size_t solver, int test, package_build::Verdict verdict, double cpu, int exit_code,
             int signal, const std::string& message) {
        package_build::RunRecord& run = of[solver][test - 1];
        run.verdict = verdict;
        run.cpu_seconds = cpu;
        run.exit_code = exit_code;
        run.signal = signal;
        run.message = message;
    }

    // The other ways a solver's run can end: killed by a signal on test 14, stopped over the CPU
    // limit (after cpu_over seconds) on tests 28 to 34 and over the wall-clock limit on 35, and
    // no time and no message on test 27.
    void endEveryWay(size_t solver, double cpu_over) {
        using package_build::Verdict;
        set(solver, 14, Verdict::RE, 0.5, -1, 11, "killed by signal 11");
        for (int test = 28; test <= 34; ++test)
            set(solver, test, Verdict::TL, cpu_over, -1, 9, "CPU time over the limit");
        set(solver, 35, Verdict::TL, 0.2, -1, 9, "wall time over the limit");
        set(solver, 27, Verdict::OK, 0, 0, 0, "");
    }

    // Each solver's runs against its row of the manifest, with the valuer's score given for it.
    std::vector<package_build::SubmissionResult> results(const package_build::Manifest& manifest,
                                                         const std::vector<int>& scores) const {
        std::vector<package_build::SubmissionResult> summarized;
        for (size_t s = 0; s < of.size(); ++s)
            summarized.push_back(package_build::summarize(manifest.submissions[s], of[s], scores[s],
                                                          segments_problem::groups()));
        return summarized;
    }

    std::vector<std::vector<package_build::RunRecord>> of;  // per solver, in test order
};

}  // namespace sample_report
