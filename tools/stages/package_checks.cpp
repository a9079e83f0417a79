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
                                      const Validator& validator, const Workspace& workspace,
                                      TaskPool& pool) {
    CheckContext context = contextOf(problem, tests, bounds, validator, workspace);
    context.pool = &pool;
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
    context.results = &results;
    context.runs = &runs;
    context.progress = &progress;
    return checkSections(packageChecks(), CheckStage::runs, context);
}

}  // namespace package_build
