#include "tools/stages/package_checks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "tools/core/build_error.h"
#include "tools/checks/invalid_tests.h"
#include "tools/checks/limits_reached.h"
#include "tools/checks/mutations.h"
#include "runner/read_file.h"
#include "tools/checks/stress.h"
#include "tools/checks/time_margins.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

RunValidator validatorOf(Build& build) {
    return [&build](const std::string& test) {
        ProgramRun run;
        run.run = runValidator(build, test, &run.output);
        return run;
    };
}

ForEach forEachOf(Build& build, const std::string& stage) {
    return [&build, stage](size_t count, const std::function<void(size_t)>& body) {
        inParallel(build, stage, count, body);
    };
}

// Hands each check's items to the build's pool, at a cost in seconds, roughly.
ForEach inPool(TaskPool& pool, const TaskPool::Cost& cost) {
    return [&pool, cost](size_t count, const std::function<void(size_t)>& body) {
        pool.forEach(count, body, cost);
    };
}

// A validator run: the start of a process, then about 0.1 microseconds a segment.
double validatorSeconds(int segments) { return 0.001 + 1e-7 * segments; }

// A folder of the checks inside the package: written where the package is built, named where it
// will stand.
KeepFolder keptIn(const Build& build, const std::string& name) {
    const fs::path folder = build.checksFolder() / name;
    return {folder.string(), build.finalPath(folder).string()};
}

}  // namespace

std::vector<ReportSection> checkTests(Build& build, const std::vector<TestRecord>& tests,
                                      TaskPool& pool) {
    const std::string validator = build.program("validator").string();
    std::vector<ReportSection> sections(3);
    auto invalidTests = [&] {
        try {
            sections[0] = sectionOf(checkInvalidTests(
                (build.options.source / "problem" / "invalid_tests").string(), validator,
                validatorOf(build), inPool(pool, [](size_t) { return validatorSeconds(0); })));
        } catch (const IndexError& error) {
            throw BuildError(error.what());
        }
    };

    auto mutations = [&] {
        std::vector<MutationInput> inputs;
        for (const TestRecord& test : tests)
            inputs.push_back({test.number, build.testPath(test.number).string()});
        const fs::path work = build.work() / "mutations";
        fs::create_directories(work);
        // Some 40 variants of each test, most read to the end.
        auto variants = [&tests](size_t t) { return 40 * validatorSeconds(tests[t].segments); };
        sections[1] =
            sectionOf(checkMutations(inputs, work.string(), keptIn(build, "mutations"), validator,
                                     validatorOf(build), inPool(pool, variants)));
    };

    auto limits = [&] {
        std::vector<TestShape> shapes(tests.size());
        // Sorting and walking the segments, a microsecond each.
        auto shape = [&tests](size_t t) { return 1e-6 * tests[t].segments; };
        pool.forEach(
            tests.size(),
            [&](size_t t) {
                // The test is valid: its numbers are all there is to read.
                const int number = tests[t].number;
                std::ifstream in(build.testPath(number), std::ios::binary);
                int count = 0;
                in >> count;
                std::vector<SegmentEnds> segments(std::max(count, 0));
                for (SegmentEnds& segment : segments) in >> segment.first >> segment.second;
                if (!in) throw BuildError("cannot read test " + std::to_string(number) + " back");
                shapes[t] = shapeOf(number, segments);
            },
            shape);
        sections[2] = sectionOf(checkLimitsReached(shapes));
    };

    // Each check on a thread of its own, so that all of them hand their tasks to the pool at once.
    std::thread threads[] = {pool.alongside(invalidTests), pool.alongside(mutations),
                             pool.alongside(limits)};
    for (std::thread& thread : threads) thread.join();
    pool.throwIfFailed();
    return sections;
}

std::vector<ReportSection> checkRuns(Build& build, const std::vector<SolverResult>& results) {
    std::vector<ReportSection> sections;
    auto reproduce = [&build](const std::string& solver, int test) {
        return "cd \"$(mktemp -d)\" && cp " + build.finalPath(build.testPath(test)).string() +
               " segments.in && time " + build.program(solver).string();
    };
    if (!build.options.margin_reruns) {
        sections.push_back(
            sectionOf(checkTimeMargins(results, build.options.time_limit, reproduce)));
    } else {
        // The time-outs once more under three times the limit; the build's limits come back
        // afterwards.
        const runner::Limits limits = build.solver_limits;
        build.solver_limits.cpu_seconds = kMarginFactor * limits.cpu_seconds;
        build.solver_limits.wall_seconds = 4 * build.solver_limits.cpu_seconds + 4;
        auto rerun = [&build](const std::string& solver, int test) {
            const RunRecord record = runAndCheck(build, solver, test);
            return record.verdict == Verdict::TL ? std::numeric_limits<double>::infinity()
                                                 : record.cpu_seconds;
        };
        sections.push_back(sectionOf(checkTimeMargins(results, build.options.time_limit, reproduce,
                                                      rerun, forEachOf(build, "time margins"))));
        build.solver_limits = limits;
    }

    if (build.options.stress_seeds == 0) {
        sections.push_back(sectionOf(stressOff()));
        return sections;
    }
    StressHooks hooks;
    hooks.generate = [&build](const std::vector<std::string>& args, const std::string& folder) {
        std::vector<std::string> argv = {build.program("generator").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        runner::RunOutcome run =
            runner::runLimited(argv, folder, runner::Redirects{}, build.tool_limits);
        return run.endedWell() ? std::string() : runner::describeEnd(run, run.err);
    };
    hooks.validate = [&build](const std::string& test) {
        std::string said;
        runner::RunOutcome run = runValidator(build, test, &said);
        return run.endedWell() ? std::string() : runner::describeEnd(run, said);
    };
    hooks.answer = [&build](const std::string& test, const std::string& answer) {
        return writeAnswer(build, test, answer,
                           fs::path(test).parent_path().filename().string() + "-" +
                               fs::path(test).filename().string());
    };
    hooks.judge = [&build](const std::string& solver, const std::string& test,
                           const std::string& answer) {
        return runAndCheck(build, solver, test, answer,
                           "stress " + fs::path(test).parent_path().filename().string() + " " +
                               fs::path(test).filename().string());
    };
    const fs::path work = build.work() / "stress";
    fs::create_directories(work);
    sections.push_back(
        sectionOf(checkStress(build.options.stress_seeds, build.manifest, hooks, work.string(),
                              keptIn(build, "stress"), forEachOf(build, "stress"))));
    return sections;
}

}  // namespace package_build
