#include "tools/stages/package_exports.h"

#include "tools/core/build_error.h"

namespace fs = std::filesystem;

namespace package_build {

package_export::Exports exportPackage(const Problem& problem, const Programs& programs,
                                      const Workspace& workspace,
                                      const runner::Limits& solver_limits) {
    package_export::ExportSettings settings;
    settings.tests_dir = workspace.tests();
    settings.tests = problem.testCount();
    settings.short_name = problem.short_name;
    settings.title = problem.name;
    settings.io = problem.io;
    settings.groups = problem.groups;
    if (problem.exports.public_tests) {
        settings.public_tests = *problem.exports.public_tests;
    } else if (problem.groups[0].points == 0) {
        // The first group worth nothing: the examples, which contestants may see.
        for (int test = problem.groups[0].first; test <= problem.groups[0].last; ++test)
            settings.public_tests.push_back(test);
    }
    settings.checker_ejudge = programs.of("checker_ejudge");
    settings.checker_cms = programs.of("checker_cms");
    settings.group_valuer = !problem.valuer;
    settings.valuer = problem.valuer ? programs.of("valuer") : programs.of("group_valuer");
    settings.statement = problem.statement;
    settings.limits = solver_limits;
    try {
        return package_export::writeExports(workspace.package(), settings);
    } catch (const package_export::ExportError& error) {
        throw BuildError(std::string("exports: ") + error.what());
    }
}

ReportSection exportsSection(const Problem& problem, const Workspace& workspace,
                             const package_export::Exports& exports,
                             const std::vector<SolverResult>& solvers) {
    // Named where they will be once the package is in place.
    ExportFolders folders{workspace.shown(exports.ejudge).string(),
                          workspace.shown(exports.ejudge_problem).string(),
                          workspace.shown(exports.cms).string()};
    if (!fs::exists(problem.statement))
        folders.note = "; CMS has no statement.pdf: " + problem.statement.string() + " is missing";
    return exportsSection(folders, solvers);
}

}  // namespace package_build
