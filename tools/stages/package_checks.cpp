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
#include "tools/core/error.h"
#include "tools/setup/run_limits.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// A validator run: the start of a process, then about 0.1 microseconds a number.
double validatorSeconds(long size) { return 0.001 + 1e-7 * static_cast<double>(size); }

// A check the problem does not ask for, or cannot have.
ReportSection offSection(const std::string& key, const std::string& title, const std::string& why) {
    CheckResult check;
    check.key = key;
    check.title = title;
    check.ran = false;
    check.summary = "off (" + why + ")";
    return sectionOf(check);
}

// A folder of the checks inside the package: written where the package is built, named where it
// will stand.
KeepFolder keptIn(const Workspace& workspace, const std::string& name) {
    const fs::path folder = workspace.checks() / name;
    return {folder.string(), workspace.finalPath(folder).string()};
}

ReportSection invalidTestsSection(const Problem& problem, const Validator& validator,
                                  const Workspace& workspace, TaskPool& pool) {
    if (!fs::is_directory(problem.invalid_inputs))
        return offSection(
            "invalid_tests", "invalid tests",
            "the problem has no folder of invalid inputs, " + problem.invalid_inputs.string());
    return sectionOf(checkInvalidTests(
        problem.invalid_inputs.string(), workspace.finalPath(validator.program()).string(),
        validator.forChecks(), pool, [](size_t) { return validatorSeconds(0); }));
}

ReportSection mutationsSection(const Problem& problem, const std::vector<TestRecord>& tests,
                               const Validator& validator, const Workspace& workspace,
                               TaskPool& pool) {
    if (problem.checks.mutations.empty())
        return offSection("mutations", "mutations", "the problem names no rules");
    std::vector<MutationInput> inputs;
    for (const TestRecord& test : tests)
        inputs.push_back({test.number, workspace.test(test.number).string()});
    const fs::path work = workspace.work() / "mutations";
    fs::create_directories(work);
    // Some 40 variants of each test, most read to the end.
    auto variants = [&tests](size_t t) { return 40 * validatorSeconds(tests[t].size); };
    // The names were checked when problem.yaml was read.
    const MutationChoice rules{problem.checks.mutations, problem.checks.skip_mutations};
    return sectionOf(checkMutations(inputs, rules, work.string(), keptIn(workspace, "mutations"),
                                    workspace.finalPath(validator.program()).string(),
                                    validator.forChecks(), pool, variants));
}

// The bounds of the validator's named reads that the tests reach.
ReportSection boundsSection(const std::vector<TestBounds>& bounds) {
    // A validator that writes no file at all (not built on korvex, or registered without its
    // command line): the check cannot be had.
    const bool none = std::all_of(bounds.begin(), bounds.end(),
                                  [](const TestBounds& test) { return test.missing; });
    if (bounds.empty() || none)
        return offSection("bounds_reached", "bounds reached",
                          "the validator wrote no record of its reads: a korvex validator writes "
                          "one where it registers with registerValidation(argc, argv); for "
                          "any other, checks.limits_reached: none");
    return sectionOf(checkBoundsReached(bounds));
}

ReportSection limitsSection(const Problem& problem, const std::vector<TestRecord>& tests,
                            const std::vector<TestBounds>& bounds, const Workspace& workspace,
                            TaskPool& pool) {
    if (problem.checks.limits_reached == "bounds") return boundsSection(bounds);
    if (problem.checks.limits_reached != "segments")
        return offSection("limits_reached", "limits reached", "checks.limits_reached is none");
    std::vector<TestShape> shapes(tests.size());
    // Sorting and walking the segments, a microsecond each.
    auto shape = [&tests](size_t t) { return 1e-6 * static_cast<double>(tests[t].size); };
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
            if (!in) throw Error("cannot read test " + std::to_string(number) + " back");
            shapes[t] = shapeOf(number, segments);
        },
        shape);
    return sectionOf(checkLimitsReached(shapes));
}

ReportSection timeMarginsSection(const Problem& problem,
                                 const std::vector<SubmissionResult>& results,
                                 const RunChecks& settings, SubmissionRuns& runs,
                                 const Workspace& workspace, Progress& progress) {
    const double time_limit = runs.submissionLimits().cpu_seconds;
    auto reproduce = [&](const std::string& submission, int test) {
        const std::string file = workspace.finalPath(workspace.test(test)).string();
        const std::string program = workspace.finalPath(runs.programs().of(submission)).string();
        if (problem.io.standardInput()) return "time " + program + " < " + file;
        return "cd \"$(mktemp -d)\" && cp " + file + " " + problem.io.input + " && time " + program;
    };
    if (!settings.margin_reruns) return sectionOf(checkTimeMargins(results, time_limit, reproduce));
    // The time-outs once more, under three times the limit.
    runner::Limits longer = runs.submissionLimits();
    longer.cpu_seconds = kMarginFactor * time_limit;
    longer.wall_seconds = wallSecondsFor(longer.cpu_seconds);
    auto rerun = [&](const std::string& submission, int test) {
        const RunRecord record =
            runs.runAndJudge(submission, workspace.test(test), workspace.answer(test),
                             testRunName(test), true, &longer);
        return record.verdict == Verdict::TL ? std::numeric_limits<double>::infinity()
                                             : record.cpu_seconds;
    };
    Progress::Stage stage(progress, "time margins");
    TaskPool pool(settings.jobs, &progress);
    return sectionOf(checkTimeMargins(results, time_limit, reproduce, rerun, &pool));
}

ReportSection stressSection(const Problem& problem, const RunChecks& settings, SubmissionRuns& runs,
                            const Validator& validator, const Workspace& workspace,
                            Progress& progress) {
    StressHooks hooks;
    hooks.generate = [&runs](const StressSeries& series, int seed,
                             const std::string& folder) -> Refusal {
        const fs::path generator = runs.programs().of(generatorProgram(series.generator));
        for (int file = series.first; file <= (series.per_test ? series.last : series.first);
             ++file) {
            std::vector<std::string> argv = {generator.string()};
            for (const std::string& arg : series.argsFor(file, seed)) argv.push_back(arg);
            runner::Redirects streams;
            if (series.per_test) streams.stdout_path = folder + "/" + std::to_string(file);
            const runner::RunOutcome run =
                runner::runLimited(argv, folder, streams, runs.toolLimits());
            if (!run.endedWell()) return runner::describeEnd(run, run.err);
        }
        return std::nullopt;
    };
    hooks.validate = [&validator](const std::string& test) -> Refusal {
        const ProgramRun run = validator.run(test);
        if (run.run.endedWell()) return std::nullopt;
        return runner::describeEnd(run.run, run.output);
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
    hooks.judge = [&](const std::string& submission, const std::string& test,
                      const std::string& answer) {
        return runs.runAndJudge(submission, test, answer, "stress " + nameOf(test), false);
    };
    const fs::path work = workspace.work() / "stress";
    fs::create_directories(work);
    Progress::Stage stage(progress, "stress");
    TaskPool pool(settings.jobs, &progress);
    return sectionOf(checkStress(settings.stress_seeds, stressSeriesOf(problem), problem.expected,
                                 hooks, work.string(), keptIn(workspace, "stress"), pool));
}

}  // namespace

KnownNames checkNames() {
    KnownNames names;
    names.mutations = [](const std::vector<std::string>& sets,
                         const std::vector<std::string>& skip) {
        return unknownMutationName({sets, skip});
    };
    return names;
}

std::vector<ReportSection> checkTests(const Problem& problem, const std::vector<TestRecord>& tests,
                                      const std::vector<TestBounds>& bounds,
                                      const Validator& validator, const Workspace& workspace,
                                      TaskPool& pool) {
    std::vector<ReportSection> sections(3);
    // Each check on a thread of its own, so that all of them hand their tasks to the pool at once.
    std::thread threads[] = {
        pool.alongside(
            [&] { sections[0] = invalidTestsSection(problem, validator, workspace, pool); }),
        pool.alongside(
            [&] { sections[1] = mutationsSection(problem, tests, validator, workspace, pool); }),
        pool.alongside(
            [&] { sections[2] = limitsSection(problem, tests, bounds, workspace, pool); })};
    for (std::thread& thread : threads) thread.join();
    pool.throwIfFailed();
    return sections;
}

std::vector<ReportSection> checkRuns(const Problem& problem,
                                     const std::vector<SubmissionResult>& results,
                                     const RunChecks& settings, SubmissionRuns& runs,
                                     const Validator& validator, const Workspace& workspace,
                                     Progress& progress) {
    std::vector<ReportSection> sections;
    sections.push_back(timeMarginsSection(problem, results, settings, runs, workspace, progress));
    sections.push_back(settings.stress_seeds == 0 ? sectionOf(stressOff())
                                                  : stressSection(problem, settings, runs,
                                                                  validator, workspace, progress));
    return sections;
}

}  // namespace package_build
