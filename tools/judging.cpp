/*
 * Judges the manifest's solvers on the tests and writes the exports on the way, sharing one task
 * pool. The reference solver's answers come first, while the test checks run in a thread of their
 * own and the solver runs are queued behind. Once the answers are there, the calling thread writes
 * the exports and raises a flag, and jobs that hold a finished run go on to judge it. The records
 * are summed up per solver at the end.
 */
#include "judging.h"

#include <atomic>
#include <exception>
#include <thread>

#include "build_error.h"
#include "package_checks.h"
#include "problem/test_plan.h"
#include "task_pool.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// Ahead of every other task: a job waits for the exports only once every answer is taken.
const double kFirst = 1e9;

// What a run may take, in seconds, roughly: the limit where the manifest expects a time-out,
// half of it where one may occur, else the start of a process and a few microseconds a segment.
double runSeconds(const GroupExpectation& expected, double limit, int segments) {
    // With a limit of 2 seconds a required TL gives 2 and an optional one 1; without either,
    // 100000 segments give 0.01 + 0.2 = 0.21.
    if (expected.required.count(Verdict::TL)) return limit;
    if (expected.optional.count(Verdict::TL)) return limit / 2;
    return 0.01 + 2e-6 * segments;
}

std::string nameOf(int test) { return "test " + std::to_string(test); }

}  // namespace

Judging judgePackage(Build& build, const std::vector<TestRecord>& tests) {
    const std::vector<SolverExpectation>& solvers = build.manifest.solvers;
    const int count = test_plan::kTestCount;
    // Sized up front, so that a job writes its own element without a lock and no vector grows
    // under another job.
    std::vector<std::vector<RunRecord>> runs(solvers.size(), std::vector<RunRecord>(count));
    std::vector<runner::RunOutcome> reference_runs(count);
    auto segmentsOf = [&tests](int test) { return tests.at(test - 1).segments; };

    Judging judging;
    build.progress.start("judging", 0);
    TaskPool pool(build.options.jobs, &build.progress);
    std::atomic<bool> exported{false};
    std::thread checks;
    std::exception_ptr checks_failure;
    try {
        auto answers = pool.submit(
            count,
            [&](size_t item) {
                const int test = static_cast<int>(item) + 1;
                const std::string failed =
                    writeAnswer(build, build.testPath(test), build.answerPath(test),
                                build.testPath(test).stem().string(), &reference_runs[item]);
                if (!failed.empty())
                    throw BuildError(std::string(kReferenceSolver) + " failed on test " +
                                     std::to_string(test) + ": " + failed);
            },
            [&](size_t item) { return kFirst + segmentsOf(static_cast<int>(item) + 1); });

        // An exception that left the thread's function would end the process, so it is kept and
        // thrown again after the join.
        checks = std::thread([&] {
            try {
                judging.test_checks = checkTests(build, tests, pool);
            } catch (...) {
                checks_failure = std::current_exception();
                pool.fail(checks_failure);
            }
        });

        std::vector<std::pair<size_t, int>> items;
        for (size_t s = 0; s < solvers.size(); ++s)
            for (int test = 1; test <= count; ++test) items.push_back({s, test});
        auto judged = pool.submit(
            items.size(),
            [&](size_t item) {
                const auto [s, test] = items[item];
                const std::string& solver = solvers[s].solver;
                auto exportsWritten = [&] { return exported.load(); };
                if (solver == kReferenceSolver) {
                    // The reference solver is not run a second time: its run from the answers is
                    // judged, with the answer file as its output. The flag is raised after the
                    // wait for the answers, so that record is complete by then.
                    pool.waitUntil(exportsWritten);
                    runs[s][test - 1] = judgeRun(build, solver, reference_runs[test - 1], "",
                                                 build.testPath(test), build.answerPath(test),
                                                 build.answerPath(test), nameOf(test), true);
                } else {
                    const fs::path output = runFolder(build, solver, nameOf(test)) / "segments.out";
                    std::string refused;
                    runner::RunOutcome run = runSolver(build, solver, build.testPath(test),
                                                       output.parent_path(), output, &refused);
                    // The run itself needs just the test, so it may go on beside the answers; the
                    // answer file it is judged by is there once the flag is up.
                    pool.waitUntil(exportsWritten);
                    runs[s][test - 1] =
                        judgeRun(build, solver, run, refused, build.testPath(test), output,
                                 build.answerPath(test), nameOf(test), true);
                }
                runs[s][test - 1].test = test;
            },
            [&](size_t item) {
                const auto [s, test] = items[item];
                if (solvers[s].solver == kReferenceSolver) return 0.01 + 1e-6 * segmentsOf(test);
                const GroupExpectation& expected =
                    solvers[s].groups.at(static_cast<size_t>(test_plan::groupIndexOf(test)));
                return runSeconds(expected, build.options.time_limit, segmentsOf(test));
            });

        pool.wait(answers);
        exportPackage(build);
        // Set before notify(), so that a job woken by it finds the condition true.
        exported = true;
        pool.notify();
        pool.wait(judged);
        checks.join();
        if (checks_failure) std::rethrow_exception(checks_failure);

        judging.solvers.resize(solvers.size());
        pool.forEach(
            solvers.size(),
            [&](size_t s) { judging.solvers[s] = resultOf(build, solvers[s], runs[s]); }, nullptr);
    } catch (...) {
        pool.fail(std::current_exception());
        // A std::thread destroyed while joinable ends the process, and the checks use the pool and
        // this function's locals, so they must end before the exception leaves.
        if (checks.joinable()) checks.join();
        build.progress.finish();
        throw;
    }
    build.progress.finish();
    return judging;
}

}  // namespace package_build
