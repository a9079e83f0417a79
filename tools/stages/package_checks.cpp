/*
 * Gathers what the package checks read into one context, runs a stage of the check table on it and
 * turns each result into a report section. Both stages start from the same base context, made from
 * the problem, the tests, their bounds, the validator and the workspace's folders. The stage on
 * the tests adds the task pool and a way to run each mutator; the stage on the runs adds the
 * settings, the submissions' results, the runs and the progress. The context points into its
 * caller's objects, so it is built, used and dropped within one call.
 */
#include "tools/stages/package_checks.h"

#include "tools/checks/check_table.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

CheckContext contextOf(const Problem& problem, const std::vector<TestRecord>& tests,
                       const std::vector<TestBounds>& bounds, const Validator& validator,
                       const Workspace& workspace) {
    CheckContext context(problem, tests, bounds);
    context.files.tests = workspace.tests();
    context.files.checks = workspace.checks();
    context.files.work = workspace.work();
    // Captures the workspace by reference, so the workspace has to outlive the context.
    context.files.final_path = [&workspace](const fs::path& path) {
        return workspace.finalPath(path);
    };
    context.validate = validator.forChecks();
    context.validator = validator.program();
    return context;
}

}  // namespace

std::vector<ReportSection> checkSections(const CheckTable& table, CheckStage stage,
                                         const CheckContext& context) {
    std::vector<ReportSection> sections;
    for (const CheckResult& result : runChecks(table, stage, context))
        sections.push_back(sectionOf(result));
    return sections;
}

std::vector<ReportSection> checkTests(const Problem& problem, const std::vector<TestRecord>& tests,
                                      const std::vector<TestBounds>& bounds,
                                      const Validator& validator, const Programs& programs,
                                      const runner::Limits& tool_limits, const Workspace& workspace,
                                      const ProgramRunner& runner, TaskPool& pool) {
    CheckContext context = contextOf(problem, tests, bounds, validator, workspace);
    context.pool = &pool;
    // The problem's mutators run as its other programs do, under the tools' limits.
    for (const auto& entry : problem.mutators) {
        const fs::path program = programs.of(mutatorProgram(entry.first));
        Mutator& mutator = context.mutators[entry.first];
        // The program's final path, whereas the lambda below runs the file from where it lies now.
        mutator.program = workspace.finalPath(program).string();
        // The path is captured by value because the local variable ends with this turn of the
        // loop; the runner is captured by reference and has to last until the checks are done.
        mutator.run = [program, tool_limits, &runner](const std::vector<std::string>& args,
                                                      const std::string& folder) {
            // The program goes first, as argv[0]: arguments "3" and "7" run as program, "3", "7".
            std::vector<std::string> argv = {program.string()};
            argv.insert(argv.end(), args.begin(), args.end());
            return runner::RunOutcome(runner.run({argv, folder, {}, tool_limits}));
        };
    }
    return checkSections(packageChecks(), CheckStage::tests, context);
}

std::vector<ReportSection> checkRuns(const Problem& problem, const std::vector<TestRecord>& tests,
                                     const std::vector<TestBounds>& bounds,
                                     const std::vector<SubmissionResult>& results,
                                     const CheckSettings& settings, SubmissionRuns& runs,
                                     const Validator& validator, const Workspace& workspace,
                                     Progress& progress) {
    CheckContext context = contextOf(problem, tests, bounds, validator, workspace);
    context.settings = settings;
    // Pointers to the caller's objects, which must stay alive until checkSections returns.
    context.results = &results;
    context.runs = &runs;
    context.progress = &progress;
    return checkSections(packageChecks(), CheckStage::runs, context);
}

}  // namespace package_build
