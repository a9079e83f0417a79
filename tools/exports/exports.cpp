/*
 * Writes a problem out for ejudge, for CMS and, where the settings ask for it, as a problem
 * package, then replays how these would judge a submission. writeExports must run first: the
 * Exports it returns holds the paths of the copied checkers and valuer and the groups read back
 * from task.yaml. judgeForExports then judges one test at a time, and ejudgeScore and cmsScore
 * turn the collected judgements into scores. Those judgements must stand in test order, test 1
 * first, because only the position ties a result to its test.
 */
#include "tools/exports/exports.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tools/exports/pdf.h"
#include "runner/read_file.h"
#include "tools/core/folder_in_place.h"
#include "tools/core/test_names.h"
#include "tools/exports/statement.h"
#include "tools/problem/scoring.h"

namespace fs = std::filesystem;
using runner::Limits;
using runner::Redirects;
using runner::RunOutcome;

namespace package_export {
namespace {

std::string readFile(const fs::path& path) {
    std::optional<std::string> bytes = runner::readFile(path.string());
    if (!bytes) throw ExportError("cannot read " + path.string());
    return *bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    try {
        // The runner's error is rethrown as ExportError, so that a failed write reaches callers as
        // the same type as a failed read.
        runner::writeFile(path, bytes);
    } catch (const std::runtime_error& error) {
        throw ExportError(error.what());
    }
}

void copyProgram(const fs::path& from, const fs::path& to) {
    if (!fs::exists(from)) throw ExportError("program " + from.string() + " is missing");
    runner::copyFile(from, to);
    // The mode is set outright, whatever the source file had: the owner may do everything, others
    // may read and run the program but not change it.
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// The very first line, as CMS reads a checker's score and message.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

namespace {

void writeEjudge(const fs::path& root, const ExportSettings& settings) {
    const fs::path problem = root / "problems" / settings.short_name;
    fs::create_directories(problem / "tests");
    // ejudge's files keep the build's names, numbered from 1, which is what the "%03d.dat" and
    // "%03d.ans" patterns in the serve.cfg section look for.
    for (int test = 1; test <= settings.tests; ++test)
        for (const char* extension : {".dat", ".ans"})
            runner::copyFile(settings.tests_dir / (package_build::testStem(test) + extension),
                             problem / "tests" / (package_build::testStem(test) + extension));
    copyProgram(settings.checker_ejudge, problem / "checker");
    copyProgram(settings.valuer, problem / "valuer");
    // Only the group valuer reads groups.txt; a problem's own valuer gets no such file.
    if (settings.group_valuer)
        writeFile(problem / "groups.txt", package_build::groupsFileText(settings.groups));
    writeFile(root / "serve.cfg.problem",
              serveCfgProblem(settings.limits, settings.short_name, settings.io));
}

// The statement's one page, with the facts the build knows filled in.
void writeStatement(const fs::path& file, const ExportSettings& settings) {
    // The sentence is made in two parts: 1.5 seconds and 256 MiB give "1.5 s of CPU time per test,
    // 256 MiB of memory.", and without a memory limit the first part already ends with ", no
    // memory limit."
    char limits[128];
    std::snprintf(limits, sizeof limits, "%g s of CPU time per test%s", settings.limits.cpu_seconds,
                  settings.limits.memory_bytes ? "" : ", no memory limit.");
    std::string limit_text = limits;
    if (settings.limits.memory_bytes)
        limit_text += ", " + std::to_string(settings.limits.memory_bytes >> 20) + " MiB of memory.";
    // The keys are the block names handed to statementLines along with the source. The example is
    // always test 1, so its two files must exist.
    const std::map<std::string, std::vector<PdfLine>> blocks = {
        {"example_input", codeLines(readFile(settings.tests_dir / "001.dat"))},
        {"example_output", codeLines(readFile(settings.tests_dir / "001.ans"))},
        {"scoring", scoringLines(settings.groups)},
        {"limits", {{PdfLine::paragraph, limit_text}}},
    };
    try {
        writeFile(file, onePagePdf(statementLines(readFile(settings.statement), blocks)));
    } catch (const PdfError& error) {
        throw ExportError("statement.pdf: " + std::string(error.what()));
    }
}

void writeCms(const fs::path& root, const ExportSettings& settings) {
    for (const char* folder : {"input", "output", "statement", "check"})
        fs::create_directories(root / folder);
    for (int test = 1; test <= settings.tests; ++test) {
        // CMS counts from 0: 001.dat becomes input0.txt and 001.ans becomes output0.txt. This must
        // agree with codename, which the group patterns are built on.
        const std::string index = std::to_string(test - 1);
        runner::copyFile(settings.tests_dir / (package_build::testStem(test) + ".dat"),
                         root / "input" / ("input" + index + ".txt"));
        runner::copyFile(settings.tests_dir / (package_build::testStem(test) + ".ans"),
                         root / "output" / ("output" + index + ".txt"));
    }
    copyProgram(settings.checker_cms, root / "check" / "checker");

    CmsTask task;
    task.name = settings.short_name;
    task.title = settings.title;
    task.tests = settings.tests;
    task.infile = settings.io.standardInput() ? "" : settings.io.input;
    task.outfile = settings.io.standardOutput() ? "" : settings.io.output;
    task.public_tests = settings.public_tests;
    task.time_limit = settings.limits.cpu_seconds;
    // Whole MiB, rounded down: 268435456 bytes give 256. No limit stays 0, for which taskYaml
    // leaves the line out.
    task.memory_mib = static_cast<unsigned long>(settings.limits.memory_bytes >> 20);
    task.groups = groupMinOf(settings.groups);
    writeFile(root / "task.yaml", taskYaml(task));
    if (fs::exists(settings.statement))
        writeStatement(root / "statement" / "statement.pdf", settings);
}

}  // namespace

Exports writeExports(const fs::path& out, const ExportSettings& settings) {
    Exports exports;
    exports.ejudge = out / "ejudge";
    exports.ejudge_problem = exports.ejudge / "problems" / settings.short_name;
    exports.cms = out / "cms" / settings.short_name;
    // The callback must write below the root it is given, not below exports.ejudge, because the
    // folder is built beside its final place and moved there when complete.
    package_build::replaceFolder(exports.ejudge,
                                 [&](const fs::path& root) { writeEjudge(root, settings); });
    // The CMS folder lies one level deeper than ejudge's, so its parent has to be made before
    // anything can be built beside it.
    fs::create_directories(exports.cms.parent_path());
    package_build::replaceFolder(exports.cms,
                                 [&](const fs::path& root) { writeCms(root, settings); });
    // Read from the finished file rather than taken from groupMinOf, so that cmsScore works with
    // what the written task.yaml really says, and a file that does not read back stops the export.
    exports.groups = readGroupMin(readFile(exports.cms / "task.yaml"));
    if (settings.problem_package) {
        // A copy, because the settings are constant and the statement's path is known only now.
        // This step has to follow the CMS export, which makes the PDF; without a statement source
        // there is none, and the path stays as configured.
        ProblemPackageSettings package = *settings.problem_package;
        const fs::path pdf = exports.cms / "statement" / "statement.pdf";
        if (fs::exists(pdf)) package.statement_pdf = pdf;
        exports.problem_package = writeProblemPackage(out, package);
        exports.problem_package_checker = settings.checker_problem_package;
    }
    return exports;
}

ExportJudgement judgeForExports(const Exports& exports, const fs::path& input_path,
                                const fs::path& answer_path,
                                std::optional<package_build::Verdict> run_verdict,
                                const fs::path& output, const fs::path& folder,
                                const Limits& checker_limits,
                                const package_build::ProgramRunner& runner) {
    ExportJudgement judgement;
    if (run_verdict) {
        // Neither system runs its checker on a run that ended badly. CMS's outcome is 0 then,
        // with a message for the budgets, which its own sandbox names.
        judgement.ejudge = ejudgeStatus(run_verdict, RunOutcome{});
        if (*run_verdict == package_build::Verdict::ML)
            judgement.cms_message = "Memory limit exceeded";
        if (*run_verdict == package_build::Verdict::OL)
            judgement.cms_message = "Disk limit exceeded";
        return judgement;
    }
    const std::string input = input_path.string(), answer = answer_path.string();
    Redirects streams;
    // The two systems order the arguments differently: ejudge's checker takes input, output,
    // answer, and CMS's takes input, answer, output. Swapping them would have a checker judge the
    // jury's answer as the submission's.
    const RunOutcome ejudge =
        runner.run({{exports.ejudgeChecker().string(), input, output.string(), answer},
                    folder,
                    streams,
                    checker_limits});
    judgement.ejudge = ejudgeStatus(std::nullopt, ejudge);

    const RunOutcome cms =
        runner.run({{exports.cmsChecker().string(), input, answer, output.string()},
                    folder,
                    streams,
                    checker_limits});
    // A message CMS cannot take fails the evaluation there as surely as a crash.
    const std::optional<std::string> refusal = cmsMessageRefusal(cms.err);
    judgement.cms_message = refusal ? "CMS refuses the message: " + *refusal : firstLine(cms.err);
    const std::string score = firstLine(cms.out);
    char* end = nullptr;
    const double value = std::strtod(score.c_str(), &end);
    // The whole first line must be a number from 0 to 1. strtod returns 0 for an empty line and
    // leaves end at its terminator, hence the separate test for empty; "0.5x" fails because end
    // stops at the x. Writing the range as a negated condition also refuses NaN, for which both
    // comparisons are false.
    judgement.cms_failed =
        refusal || !cms.endedWell() || score.empty() || *end != '\0' || !(value >= 0 && value <= 1);
    judgement.cms = judgement.cms_failed ? 0 : value;
    // An empty path means that no problem package was exported, and package_judged is then not
    // set.
    if (!exports.problem_package_checker.empty()) {
        const OutputValidatorJudgement package =
            judgeAsOutputValidator(exports.problem_package_checker, input_path, answer_path, output,
                                   folder / "problem_package", checker_limits, runner);
        judgement.package_judged = true;
        // When the validator itself fails there is neither acceptance nor rejection to record, so
        // package_accepted is left as it was; the message is still kept.
        if (package.result != OutputValidatorJudgement::Result::failed)
            judgement.package_accepted =
                package.result == OutputValidatorJudgement::Result::accepted;
        judgement.package_message = firstLine(package.message);
    }
    return judgement;
}

int runValuerProgram(const fs::path& valuer, const std::vector<std::string>& args,
                     const std::vector<int>& statuses, const fs::path& scratch,
                     const Limits& limits, const package_build::ProgramRunner& runner) {
    // The numbers after each status are a score and a time in milliseconds in ejudge's input;
    // the valuer reads and ignores them.
    std::string input = std::to_string(statuses.size()) + "\n";
    // One line per test after the count: statuses 0 and 5 give the lines "2", "0 0 0" and "5 0 0".
    for (int status : statuses) input += std::to_string(status) + " 0 0\n";
    // scratch is a prefix for file names, not a folder: the input goes to scratch with ".in"
    // added, and the valuer runs in the folder that holds it.
    writeFile(scratch.string() + ".in", input);
    Redirects streams;
    streams.stdin_path = scratch.string() + ".in";
    std::vector<std::string> argv = {valuer.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunOutcome run = runner.run({argv, scratch.parent_path(), streams, limits});
    const std::string& out = run.out;
    // A program that never started has no standard error to quote, so the runner's own error is
    // reported instead.
    if (!run.endedWell())
        throw ExportError(valuer.string() +
                          " failed: " + (run.started ? firstLine(run.err) : run.error));
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good score look bad.
    errno = 0;
    const long value = std::strtol(out.c_str(), &end, 10);
    // The output must be the number and nothing after it: "85" passes, while "85 points" leaves
    // end at the space. Empty output needs its own test, since strtol would read it as 0.
    if (out.empty() || *end != '\0' || errno != 0 || value < 0 || value > 100)
        throw ExportError(valuer.string() + " printed \"" + firstLine(out) +
                          "\", not a score from 0 to 100");
    return static_cast<int>(value);
}

int ejudgeScore(const Exports& exports, const std::vector<ExportJudgement>& tests,
                const fs::path& scratch, const Limits& limits,
                const package_build::ProgramRunner& runner) {
    std::vector<int> statuses;
    for (const ExportJudgement& test : tests) statuses.push_back(test.ejudge);
    // ejudge names two comment files it wants written and the problem's folder.
    const std::vector<std::string> args = {scratch.string() + ".user", scratch.string() + ".judge",
                                           exports.ejudge_problem.string()};
    return runValuerProgram(exports.ejudgeValuer(), args, statuses, scratch, limits, runner);
}

double cmsScore(const Exports& exports, const std::vector<ExportJudgement>& tests) {
    std::vector<double> outcomes;
    // A test whose CMS evaluation failed counts as 0 here, because judgeForExports stores 0 for
    // it; cms_failed itself is not consulted.
    for (const ExportJudgement& test : tests) outcomes.push_back(test.cms);
    return groupMinScore(exports.groups, outcomes);
}

}  // namespace package_export
