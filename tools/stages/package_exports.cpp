#include "tools/stages/package_exports.h"

#include <algorithm>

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
    ReportSection section;
    section.name = "exports";
    const size_t differing = std::count_if(solvers.begin(), solvers.end(),
                                           [](const SolverResult& r) { return !r.exportsAgree(); });
    section.ok = differing == 0;
    // Named where they will be once the package is in place.
    const std::string ejudge = workspace.shown(exports.ejudge).string();
    const std::string cms = workspace.shown(exports.cms).string();
    section.summary =
        "exports: " + ejudge + " (ejudge), " + cms + " (CMS); " +
        (section.ok ? "both score all " + std::to_string(solvers.size()) + " solvers as the valuer"
                    : std::to_string(differing) +
                          " solvers scored or judged differently (MISMATCH above)");
    section.json =
        "{\"ejudge\": " + jsonString(ejudge) +
        ", \"ejudge_problem\": " + jsonString(workspace.shown(exports.ejudge_problem).string()) +
        ", \"cms\": " + jsonString(cms) + ", \"as_valuer\": " + (section.ok ? "true" : "false") +
        "}";
    return section;
}

}  // namespace package_build
