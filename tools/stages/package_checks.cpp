#include "tools/stages/package_checks.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <thread>

#include "tools/checks/invalid_tests.h"
#include "tools/checks/limits_reached.h"
#include "tools/checks/mutations.h"
#include "tools/checks/stress.h"
#include "tools/checks/time_margins.h"
#include "tools/core/build_error.h"
#include "tools/setup/run_limits.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// A validator run: the start of a process, then about 0.1 microseconds a segment.
double validatorSeconds(int segments) { return 0.001 + 1e-7 * segments; }

// A folder of the checks inside the package: written where the package is built, named where it
// will stand.
KeepFolder keptIn(const Workspace& workspace, const std::string& name) {
    const fs::path folder = workspace.checks() / name;
    return {folder.string(), workspace.shown(folder).string()};
}

ReportSection invalidTestsSection(const fs::path& source, const Validator& validator,
                                  TaskPool& pool) {
    try {
        return sectionOf(checkInvalidTests((source / "problem" / "invalid_tests").string(),
                                           validator.program().string(), validator.forChecks(),
                                           pool, [](size_t) { return validatorSeconds(0); }));
    } catch (const IndexError& error) {
        throw BuildError(error.what());
    }
}

ReportSection mutationsSection(const std::vector<TestRecord>& tests, const Validator& validator,
                               const Workspace& workspace, TaskPool& pool) {
    std::vector<MutationInput> inputs;
    for (const TestRecord& test : tests)
        inputs.push_back({test.number, workspace.test(test.number).string()});
    const fs::path work = workspace.work() / "mutations";
    fs::create_directories(work);
    // Some 40 variants of each test, most read to the end.
    auto variants = [&tests](size_t t) { return 40 * validatorSeconds(tests[t].segments); };
    // The segments problem's own rules: its tests are laid out as they demand.
    const MutationChoice rules{{"segments"}, {}};
    return sectionOf(checkMutations(inputs, rules, work.string(), keptIn(workspace, "mutations"),
                                    validator.program().string(), validator.forChecks(), pool,
                                    variants));
}

ReportSection limitsSection(const std::vector<TestRecord>& tests, const Workspace& workspace,
                            TaskPool& pool) {
    std::vector<TestShape> shapes(tests.size());
    // Sorting and walking the segments, a microsecond each.
    auto shape = [&tests](size_t t) { return 1e-6 * tests[t].segments; };
    pool.forEach(
        tests.size(),
        [&](size_t t) {
            // The test is valid: its numbers are all there is to read.
            const int number = tests[t].number;
            std::ifstream in(workspace.test(number), std::ios::binary);
            int count = 0;
            in >> count;
            std::vector<SegmentEnds> segments(std::max(count, 0));
            for (SegmentEnds& segment : segments) in >> segment.first >> segment.second;
            if (!in) throw BuildError("cannot read test " + std::to_string(number) + " back");
            shapes[t] = shapeOf(number, segments);
        },
        shape);
    return sectionOf(checkLimitsReached(shapes));
}

ReportSection timeMarginsSection(const std::vector<SolverResult>& results,
                                 const RunChecks& settings, SolverRuns& runs,
                                 const Workspace& workspace, Progress& progress) {
    const double time_limit = runs.solverLimits().cpu_seconds;
    auto reproduce = [&](const std::string& solver, int test) {
        return "cd \"$(mktemp -d)\" && cp " + workspace.shown(workspace.test(test)).string() +
               " segments.in && time " + runs.programs().of(solver).string();
    };
    if (!settings.margin_reruns) return sectionOf(checkTimeMargins(results, time_limit, reproduce));
    // The time-outs once more, under three times the limit.
    runner::Limits longer = runs.solverLimits();
    longer.cpu_seconds = kMarginFactor * time_limit;
    longer.wall_seconds = wallSecondsFor(longer.cpu_seconds);
    auto rerun = [&](const std::string& solver, int test) {
        const RunRecord record =
            runs.runAndJudge(solver, workspace.test(test), workspace.answer(test),
                             "test " + std::to_string(test), true, &longer);
        return record.verdict == Verdict::TL ? std::numeric_limits<double>::infinity()
                                             : record.cpu_seconds;
    };
    Progress::Stage stage(progress, "time margins");
    TaskPool pool(settings.jobs, &progress);
    return sectionOf(checkTimeMargins(results, time_limit, reproduce, rerun, &pool));
}

ReportSection stressSection(const RunChecks& settings, const Manifest& manifest, SolverRuns& runs,
                            const Validator& validator, const Workspace& workspace,
                            Progress& progress) {
    StressHooks hooks;
    hooks.generate = [&runs](const std::vector<std::string>& args, const std::string& folder) {
        std::vector<std::string> argv = {runs.programs().of("generator").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        runner::RunOutcome run =
            runner::runLimited(argv, folder, runner::Redirects{}, runs.toolLimits());
        return run.endedWell() ? std::string() : runner::describeEnd(run, run.err);
    };
    hooks.validate = [&validator](const std::string& test) {
        const ProgramRun run = validator.run(test);
        return run.run.endedWell() ? std::string() : runner::describeEnd(run.run, run.output);
    };
    // Named by the seed's folder and the file, to keep their run folders apart.
    auto nameOf = [](const std::string& test) {
        return fs::path(test).parent_path().filename().string() + " " +
               fs::path(test).filename().string();
    };
    hooks.answer = [&](const std::string& test, const std::string& answer) {
        std::string name = nameOf(test);
        std::replace(name.begin(), name.end(), ' ', '-');
        return runs.writeAnswer(test, answer, name);
    };
    hooks.judge = [&](const std::string& solver, const std::string& test,
                      const std::string& answer) {
        return runs.runAndJudge(solver, test, answer, "stress " + nameOf(test), false);
    };
    const fs::path work = workspace.work() / "stress";
    fs::create_directories(work);
    Progress::Stage stage(progress, "stress");
    TaskPool pool(settings.jobs, &progress);
    return sectionOf(checkStress(settings.stress_seeds, manifest, hooks, work.string(),
                                 keptIn(workspace, "stress"), pool));
}

}  // namespace

std::vector<ReportSection> checkTests(const std::vector<TestRecord>& tests, const fs::path& source,
                                      const Validator& validator, const Workspace& workspace,
                                      TaskPool& pool) {
    std::vector<ReportSection> sections(3);
    // Each check on a thread of its own, so that all of them hand their tasks to the pool at once.
    std::thread threads[] = {
        pool.alongside([&] { sections[0] = invalidTestsSection(source, validator, pool); }),
        pool.alongside([&] { sections[1] = mutationsSection(tests, validator, workspace, pool); }),
        pool.alongside([&] { sections[2] = limitsSection(tests, workspace, pool); })};
    for (std::thread& thread : threads) thread.join();
    pool.throwIfFailed();
    return sections;
}

std::vector<ReportSection> checkRuns(const std::vector<SolverResult>& results,
                                     const RunChecks& settings, const Manifest& manifest,
                                     SolverRuns& runs, const Validator& validator,
                                     const Workspace& workspace, Progress& progress) {
    std::vector<ReportSection> sections;
    sections.push_back(timeMarginsSection(results, settings, runs, workspace, progress));
    sections.push_back(settings.stress_seeds == 0 ? sectionOf(stressOff())
                                                  : stressSection(settings, manifest, runs,
                                                                  validator, workspace, progress));
    return sections;
}

}  // namespace package_build
