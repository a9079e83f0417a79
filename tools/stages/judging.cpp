#include "tools/stages/judging.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "tools/core/build_error.h"
#include "tools/stages/package_checks.h"
#include "problem/test_plan.h"
#include "tools/core/task_pool.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// Ahead of every other task: the answers, which the exports need.
const double kFirst = 1e9;
// Judging a finished run: the three checkers, each a process reading the test and two answers.
double checkSeconds(int segments) { return 0.01 + 1e-6 * segments; }

// What a run may take, in seconds, roughly: the limit where the manifest expects a time-out,
// half of it where one may occur, else the start of a process and a few microseconds a segment.
double runSeconds(const GroupExpectation& expected, double limit, int segments) {
    if (expected.required.count(Verdict::TL)) return limit;
    if (expected.optional.count(Verdict::TL)) return limit / 2;
    return 0.01 + 2e-6 * segments;
}

std::string nameOf(int test) { return "test " + std::to_string(test); }

}  // namespace

Judging judgePackage(Build& build, const std::vector<TestRecord>& tests) {
    const std::vector<SolverExpectation>& solvers = build.manifest.solvers;
    const int count = test_plan::kTestCount;
    auto segmentsOf = [&tests](int test) { return tests.at(test - 1).segments; };
    // Everything the tasks use lives longer than the pool, which may still run them while a
    // failure unwinds.
    std::vector<std::pair<size_t, int>> items;  // solver, test
    for (size_t s = 0; s < solvers.size(); ++s)
        for (int test = 1; test <= count; ++test) items.push_back({s, test});
    std::vector<runner::RunOutcome> reference_runs(count), item_runs(items.size());
    std::vector<std::string> refusals(items.size());
    std::vector<std::vector<RunRecord>> runs(solvers.size(), std::vector<RunRecord>(count));
    // A run judged before the exports are written would miss the exported checkers: until then
    // its judging waits in a list, which is queued once they are there.
    std::mutex exports_mutex;
    bool exported = false;
    std::vector<size_t> waiting, judge_now;
    std::shared_ptr<TaskPool::Batch> judged_late;
    std::atomic<int> answers_left{count};
    Judging judging;

    build.progress.start("judging", 0);
    TaskPool pool(build.options.jobs, &build.progress);
    std::thread checks;

    auto outputOf = [&](size_t item) {
        const auto [s, test] = items[item];
        if (solvers[s].solver == kReferenceSolver) return build.answerPath(test);
        return runFolder(build, solvers[s].solver, nameOf(test)) / "segments.out";
    };
    auto judge = [&](size_t item) {
        const auto [s, test] = items[item];
        const bool reference = solvers[s].solver == kReferenceSolver;
        runs[s][test - 1] = judgeRun(build, solvers[s].solver,
                                     reference ? reference_runs[test - 1] : item_runs[item],
                                     refusals[item], build.testPath(test), outputOf(item),
                                     build.answerPath(test), nameOf(test), true);
        runs[s][test - 1].test = test;
    };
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
                // The last answer writes the exports at once, before the job takes another task.
                if (--answers_left > 0) return;
                exportPackage(build);
                {
                    std::lock_guard<std::mutex> lock(exports_mutex);
                    exported = true;
                    judge_now.swap(waiting);
                }
                // Soon: each holds a finished run's folder.
                judged_late = pool.submit(
                    judge_now.size(), [&](size_t i) { judge(judge_now[i]); },
                    [](size_t) { return kFirst; });
            },
            [&](size_t item) { return kFirst + segmentsOf(static_cast<int>(item) + 1); });

        checks = pool.alongside([&] { judging.test_checks = checkTests(build, tests, pool); });

        auto judged = pool.submit(
            items.size(),
            [&](size_t item) {
                const auto [s, test] = items[item];
                // The reference solver's run on the test is the one that wrote its answer.
                if (solvers[s].solver != kReferenceSolver) {
                    const fs::path output = outputOf(item);
                    item_runs[item] = runSolver(build, solvers[s].solver, build.testPath(test),
                                                output.parent_path(), output, &refusals[item]);
                }
                {
                    std::lock_guard<std::mutex> lock(exports_mutex);
                    if (!exported) {
                        waiting.push_back(item);
                        return;
                    }
                }
                judge(item);
            },
            [&](size_t item) {
                const auto [s, test] = items[item];
                if (solvers[s].solver == kReferenceSolver) return checkSeconds(segmentsOf(test));
                const GroupExpectation& expected =
                    solvers[s].groups.at(static_cast<size_t>(test_plan::groupIndexOf(test)));
                return runSeconds(expected, build.options.time_limit, segmentsOf(test));
            });

        pool.wait(answers);
        pool.wait(judged_late);
        pool.wait(judged);
        checks.join();
        pool.throwIfFailed();

        judging.solvers.resize(solvers.size());
        pool.forEach(
            solvers.size(),
            [&](size_t s) { judging.solvers[s] = resultOf(build, solvers[s], runs[s]); }, nullptr);
    } catch (...) {
        pool.fail(std::current_exception());
        if (checks.joinable()) checks.join();
        build.progress.finish();
        throw;
    }
    build.progress.finish();
    return judging;
}

}  // namespace package_build
