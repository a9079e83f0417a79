// The package build: makes the problem's tests, validates them, stores them with the reference
// answers in a contest system's layout, judges every solver of the manifest on every test, scores
// each with the valuer and compares everything with the manifest.
//
// Exit status: 0 when every solver got what the manifest expects, 1 when something differs,
// 2 when the package could not be built (bad option or manifest, missing program, invalid test,
// failing reference solver, checker or valuer).

#include <cstdio>
#include <exception>
#include <utility>

#include "options.h"
#include "package_checks.h"
#include "pipeline.h"

using namespace package_build;

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        const Manifest manifest = readManifest(options.manifest);
        Build build(options, manifest);
        checkPrograms(build);
        clearOutput(build);

        Report report;
        report.tests = makeTests(build);
        validateTests(build);
        report.sections = checkTests(build, report.tests);
        makeAnswers(build);
        exportPackage(build);
        report.solvers = judgeSolvers(build);
        for (ReportSection& section : checkRuns(build, report.solvers))
            report.sections.push_back(std::move(section));
        report.sections.push_back(exportsSection(build, report.solvers));
        report.settings = settingsOf(build);

        writeReport(build, report);
        return printResults(build, report);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "package_build: %s\n", error.what());
        return 2;
    }
}
