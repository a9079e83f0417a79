#include "tools/stages/package_exports.h"

#include "problem/test_plan.h"
#include "tools/core/build_error.h"

namespace fs = std::filesystem;

namespace package_build {

package_export::Exports exportPackage(const fs::path& source, const Programs& programs,
                                      const Workspace& workspace,
                                      const runner::Limits& solver_limits) {
    package_export::ExportSettings settings;
    settings.tests_dir = workspace.tests();
    settings.bin = programs.bin;
    settings.statement = source / "problem" / "statement.txt";
    settings.tests = test_plan::kTestCount;
    settings.limits = solver_limits;
    try {
        return package_export::writeExports(workspace.package(), settings);
    } catch (const package_export::ExportError& error) {
        throw BuildError(std::string("exports: ") + error.what());
    }
}

ReportSection exportsSection(const Workspace& workspace, const package_export::Exports& exports,
                             const std::vector<SolverResult>& solvers) {
    // Named where they will be once the package is in place.
    return exportsSection(
        {workspace.shown(exports.ejudge).string(), workspace.shown(exports.ejudge_problem).string(),
         workspace.shown(exports.cms).string()},
        solvers);
}

}  // namespace package_build
