// The exports as steps of the package build.
#include <algorithm>

#include "tools/core/build_error.h"
#include "tools/stages/pipeline.h"
#include "problem/test_plan.h"

namespace package_build {

package_export::ExportSettings exportSettingsOf(const Build& build) {
    package_export::ExportSettings settings;
    settings.tests_dir = build.testsFolder();
    settings.bin = build.options.bin;
    settings.statement = build.options.source / "problem" / "statement.txt";
    settings.tests = test_plan::kTestCount;
    settings.limits = build.solver_limits;
    return settings;
}

void exportPackage(Build& build) {
    try {
        build.exports = package_export::writeExports(build.testsFolder().parent_path(),
                                                     exportSettingsOf(build));
    } catch (const package_export::ExportError& error) {
        throw BuildError(std::string("exports: ") + error.what());
    }
}

ReportSection exportsSection(const Build& build, const std::vector<SolverResult>& solvers) {
    ReportSection section;
    section.name = "exports";
    const package_export::Exports& exports = *build.exports;
    const size_t differing = std::count_if(solvers.begin(), solvers.end(),
                                           [](const SolverResult& r) { return !r.exportsAgree(); });
    section.ok = differing == 0;
    // Named where they will be once the package is in place.
    const std::string ejudge = build.finalPath(exports.ejudge).string();
    const std::string cms = build.finalPath(exports.cms).string();
    section.summary =
        "exports: " + ejudge + " (ejudge), " + cms + " (CMS); " +
        (section.ok ? "both score all " + std::to_string(solvers.size()) + " solvers as the valuer"
                    : std::to_string(differing) +
                          " solvers scored or judged differently (MISMATCH above)");
    section.json =
        "{\"ejudge\": " + jsonString(ejudge) +
        ", \"ejudge_problem\": " + jsonString(build.finalPath(exports.ejudge_problem).string()) +
        ", \"cms\": " + jsonString(cms) + ", \"as_valuer\": " + (section.ok ? "true" : "false") +
        "}";
    return section;
}

}  // namespace package_build
