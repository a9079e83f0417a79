/*
 * Turns the problem, its compiled programs and the workspace into the settings of the export
 * writer, and the written folders into a section of the report. The problem package is optional:
 * where it cannot be made, the reason is handed back through a pointer and the other exports are
 * still written. The report step later takes that reason as an argument, so the caller has to keep
 * it between the two calls.
 */
#include "tools/stages/package_exports.h"

#include <algorithm>

#include "tools/core/error.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// The files of a program for the problem package: the file, or every file of its folder.
std::vector<package_export::PackageFile> packageFilesOf(const Problem& problem,
                                                        const ProgramSource& source) {
    // Takes only the regular files directly in the folder; subfolders are not entered.
    std::vector<package_export::PackageFile> files;
    const fs::path path = problem.folder / source.sources;
    if (!fs::is_directory(path)) return {{path.filename().string(), path}};
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        if (entry.is_regular_file())
            files.push_back({entry.path().filename().string(), entry.path()});
    // A directory iterator gives no fixed order, so sorting by name keeps the list the same from
    // one build to the next.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

// The problem package export's settings, where the problem can have one; else nothing, and
// *why_not says why.
std::optional<package_export::ProblemPackageSettings> problemPackageOf(
    const Problem& problem, const Programs& programs, const Workspace& workspace,
    const runner::Limits& submission_limits, Refusal* why_not) {
    // Only an explicit false ends here; a setting left out goes on to the tests below.
    if (problem.exports.problem_package && !*problem.exports.problem_package) {
        *why_not = "problem.yaml asks for none";
        return std::nullopt;
    }
    package_export::ProblemPackageSettings settings;
    settings.name = problem.name;
    settings.short_name = problem.short_name;
    settings.tests_dir = workspace.tests();
    settings.input = problem.io.input;
    settings.output = problem.io.output;
    // No package comes of a checker from --bin, so this branch only picks the reason. The refusal
    // is asked for with the settings filled so far, and its text is used only when it starts with
    // "submissions" (rfind at position 0 tests just the start); otherwise the --bin reason is
    // given.
    if (problem.checker.fromBin()) {
        // The problem's files first: the reason a setter can least change.
        const std::optional<std::string> refusal = package_export::problemPackageRefusal(settings);
        *why_not = refusal && refusal->rfind("submissions", 0) == 0
                       ? *refusal
                       : "its checker is a program of --bin, without sources to put in the package";
        return std::nullopt;
    }
    settings.groups = problem.groups;
    settings.time_limit = submission_limits.cpu_seconds;
    // A shift by 20 turns bytes into whole MiB, rounding down: 268435456 bytes give 256.
    settings.memory_mib = submission_limits.memory_bytes >> 20;
    settings.output_mib = submission_limits.file_bytes >> 20;
    settings.korvex_header = programs.include / "korvex.h";
    settings.checker = packageFilesOf(problem, problem.checker);
    // A validator from --bin is left out without giving up the package, unlike a checker; the same
    // goes for the reference below.
    if (!problem.validator.fromBin())
        settings.validator = packageFilesOf(problem, problem.validator);
    if (!problem.reference.fromBin()) {
        package_export::PackageSubmission reference;
        const std::string& name = problem.reference.name;
        // The part before the first slash is the kind: "slow/a.cpp" gives kind "slow" and name
        // "a.cpp", while plain "a.cpp" counts as "accepted".
        reference.kind =
            name.find('/') == std::string::npos ? "accepted" : name.substr(0, name.find('/'));
        // Without a slash find returns npos, and npos + 1 wraps to 0, so the whole name is kept.
        reference.name = name.substr(name.find('/') + 1);
        reference.files = packageFilesOf(problem, problem.reference);
        settings.submissions.push_back(reference);
    }
    // Asked again now that the groups, limits, program files and submissions are filled in.
    if (const std::optional<std::string> refusal =
            package_export::problemPackageRefusal(settings)) {
        *why_not = *refusal;
        return std::nullopt;
    }
    return settings;
}

}  // namespace

package_export::Exports exportPackage(const Problem& problem, const Programs& programs,
                                      const Workspace& workspace,
                                      const runner::Limits& submission_limits,
                                      Refusal* no_problem_package) {
    package_export::ExportSettings settings;
    settings.tests_dir = workspace.tests();
    settings.tests = problem.testCount();
    settings.short_name = problem.short_name;
    settings.title = problem.name;
    settings.io = problem.io;
    settings.groups = problem.groups;
    // A list set by the problem wins over the default. Otherwise a first group running from test 1
    // to 3 and worth 0 points makes 1, 2 and 3 public, and one worth points adds none. Reading
    // groups[0] needs at least one group.
    if (problem.exports.public_tests) {
        settings.public_tests = *problem.exports.public_tests;
    } else if (problem.groups[0].points == 0) {
        // The first group worth nothing: the examples, which contestants may see.
        for (int test = problem.groups[0].first; test <= problem.groups[0].last; ++test)
            settings.public_tests.push_back(test);
    }
    settings.checker_ejudge = programs.of("checker_ejudge");
    settings.checker_cms = programs.of("checker_cms");
    // This flag and the program on the next line must agree: the problem's own valuer where it has
    // one, else the group valuer.
    settings.group_valuer = !problem.valuer;
    settings.valuer = problem.valuer ? programs.of("valuer") : programs.of("group_valuer");
    settings.statement = problem.statement;
    settings.limits = submission_limits;
    settings.problem_package =
        problemPackageOf(problem, programs, workspace, submission_limits, no_problem_package);
    // Depends on the line above: this checker is looked up only once the problem package is known
    // to be possible.
    if (settings.problem_package)
        settings.checker_problem_package = programs.of("checker_problem_package");
    // Rethrown as the build's own Error, with a prefix that tells which step failed; exceptions of
    // other types pass through unchanged.
    try {
        return package_export::writeExports(workspace.package(), settings);
    } catch (const package_export::ExportError& error) {
        throw Error(std::string("exports: ") + error.what());
    }
}

ReportSection exportsSection(const Problem& problem, const Workspace& workspace,
                             const package_export::Exports& exports,
                             const Refusal& no_problem_package,
                             const std::vector<SubmissionResult>& submissions) {
    // Named where they will be once the package is in place.
    ExportFolders folders{workspace.finalPath(exports.ejudge).string(),
                          workspace.finalPath(exports.ejudge_problem).string(),
                          workspace.finalPath(exports.cms).string()};
    // Each note starts with "; " so that both can follow one another: a missing statement and a
    // missing problem package may occur together.
    if (!fs::exists(problem.statement))
        folders.note = "; CMS has no statement.pdf: " + problem.statement.string() + " is missing";
    if (!exports.problem_package.empty())
        folders.problem_package = workspace.finalPath(exports.problem_package).string();
    else
        folders.note += "; no problem package: " + no_problem_package.value_or("");
    // Calls the overload that takes the folders, not this function again.
    return exportsSection(folders, submissions);
}

}  // namespace package_build
