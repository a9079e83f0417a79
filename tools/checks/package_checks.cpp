/*
 * Runs the checks of a package being built and returns their report sections, in two steps:
 * checkTests works on the validated tests, checkRuns on the solvers' results. Both wrap the
 * build's own functions as callbacks, so that the checks can validate, run and judge without being
 * handed the build, and both pass each result through placedSection, which rewrites its paths for
 * the finished package. The callbacks refer to the build, which must outlive them.
 */
#include "package_checks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "build_error.h"
#include "invalid_tests.h"
#include "limits_reached.h"
#include "mutations.h"
#include "read_file.h"
#include "stress.h"
#include "time_margins.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

RunValidator validatorOf(Build& build) {
    return [&build](const std::string& test) {
        ProgramRun run;
        run.run = runValidator(build, test, &run.output);
        return run;
    };
}

// The callback keeps its own copy of stage, as the callers pass temporaries that end with their
// statement.
ForEach forEachOf(Build& build, const std::string& stage) {
    return [&build, stage](size_t count, const std::function<void(size_t)>& body) {
        inParallel(build, stage, count, body);
    };
}

// from must not be empty, or the search would match for ever. It goes on after the inserted text,
// so a replacement that contains from is not replaced again: "/a" to "/a/b" turns "/a/x" into
// "/a/b/x" and stops.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The checks name the files they keep and the tests they read where the package is being built;
// they are read once it stands in --out, so they name the files there.
ReportSection placedSection(Build& build, CheckResult check) {
    const std::string building = build.output().building().string();
    const std::string out = build.options.out.string();
    // A path with a quote or a backslash is spelled differently inside JSON, so a search of the
    // details for the plain form would miss it.
    const std::string building_json = jsonString(building), out_json = jsonString(out);
    for (std::vector<CheckFinding>* findings : {&check.problems, &check.warnings})
        for (CheckFinding& finding : *findings) {
            replaceAll(finding.what, building, out);
            replaceAll(finding.reproduce, building, out);
        }
    replaceAll(check.summary, building, out);
    // The same folder as it is written inside a JSON string, without the quotes.
    replaceAll(check.details, building_json.substr(1, building_json.size() - 2),
               out_json.substr(1, out_json.size() - 2));
    return sectionOf(check);
}

}  // namespace

std::vector<ReportSection> checkTests(Build& build, const std::vector<TestRecord>& tests) {
    const std::string validator = build.program("validator").string();
    std::vector<ReportSection> sections;
    try {
        sections.push_back(placedSection(
            build,
            checkInvalidTests((build.options.source / "tools" / "tests" / "invalid").string(),
                              validator, validatorOf(build), forEachOf(build, "invalid tests"))));
    } catch (const IndexError& error) {
        throw BuildError(error.what());
    }

    std::vector<MutationInput> inputs;
    for (const TestRecord& test : tests)
        inputs.push_back({test.number, build.testPath(test.number).string()});
    const fs::path work = build.work() / "mutations";
    fs::create_directories(work);
    sections.push_back(placedSection(
        build, checkMutations(inputs, work.string(), (build.checksFolder() / "mutations").string(),
                              validator, validatorOf(build), forEachOf(build, "mutations"))));

    // One slot per test, made up front, so that the parallel tasks write side by side without a
    // lock and the shapes keep the tests' order.
    std::vector<TestShape> shapes(tests.size());
    inParallel(build, "limits", tests.size(), [&](size_t t) {
        // The test is valid: its numbers are all there is to read.
        const int number = tests[t].number;
        std::ifstream in(build.testPath(number), std::ios::binary);
        int count = 0;
        in >> count;
        // A negative count would turn into a huge size, so it is raised to 0; a count that cannot
        // be read is 0 as well. A test "2 0 5 3 9" gives the segments 0 5 and 3 9.
        std::vector<SegmentEnds> segments(std::max(count, 0));
        for (SegmentEnds& segment : segments) in >> segment.first >> segment.second;
        // A failed read makes the later ones fail too, so this one look covers the count and all
        // the ends.
        if (!in) throw BuildError("cannot read test " + std::to_string(number) + " back");
        shapes[t] = shapeOf(number, segments);
    });
    sections.push_back(placedSection(build, checkLimitsReached(shapes)));
    return sections;
}

std::vector<ReportSection> checkRuns(Build& build, const std::vector<SolverResult>& results) {
    std::vector<ReportSection> sections;
    auto reproduce = [&build](const std::string& solver, int test) {
        return "cd \"$(mktemp -d)\" && cp " + build.testPath(test).string() +
               " segments.in && time " + build.program(solver).string();
    };
    if (!build.options.margin_reruns) {
        sections.push_back(
            placedSection(build, checkTimeMargins(results, build.options.time_limit, reproduce)));
    } else {
        // The time-outs once more under three times the limit; the build's limits come back
        // afterwards.
        const runner::Limits limits = build.solver_limits;
        build.solver_limits.cpu_seconds = kMarginFactor * limits.cpu_seconds;
        // Derived from the CPU limit already raised just above, so the order matters: 2 seconds at
        // a factor of three give 6 of CPU and 4 * 6 + 4 = 28 of wall clock.
        build.solver_limits.wall_seconds = 4 * build.solver_limits.cpu_seconds + 4;
        auto rerun = [&build](const std::string& solver, int test) {
            const RunRecord record = runAndCheck(build, solver, test);
            // A run that times out again has no finishing time; infinity exceeds any finite limit
            // it is compared with.
            return record.verdict == Verdict::TL ? std::numeric_limits<double>::infinity()
                                                 : record.cpu_seconds;
        };
        sections.push_back(
            placedSection(build, checkTimeMargins(results, build.options.time_limit, reproduce,
                                                  rerun, forEachOf(build, "time margins"))));
        // The stress check below judges solvers through the same build and must meet the normal
        // limits again.
        build.solver_limits = limits;
    }

    if (build.options.stress_seeds == 0) {
        sections.push_back(placedSection(build, stressOff()));
        return sections;
    }
    // generate and validate return an empty string when the run ended well, otherwise how it ended
    // and what the program said.
    StressHooks hooks;
    hooks.generate = [&build](const std::vector<std::string>& args, const std::string& folder) {
        std::vector<std::string> argv = {build.program("generator").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        runner::RunOutcome run =
            runner::runLimited(argv, folder, runner::Redirects{}, build.tool_limits);
        return run.endedWell() ? std::string() : runner::describeEnd(run, run.err);
    };
    hooks.validate = [&build](const std::string& test) {
        std::string said;
        runner::RunOutcome run = runValidator(build, test, &said);
        return run.endedWell() ? std::string() : runner::describeEnd(run, said);
    };
    hooks.answer = [&build](const std::string& test, const std::string& answer) {
        // The name joins the folder and the file, so tests of the same file name in different
        // folders stay apart: a test 5/12.in becomes 5-12.in.
        return writeAnswer(build, test, answer,
                           fs::path(test).parent_path().filename().string() + "-" +
                               fs::path(test).filename().string());
    };
    hooks.judge = [&build](const std::string& solver, const std::string& test,
                           const std::string& answer) {
        return runAndCheck(build, solver, test, answer,
                           "stress " + fs::path(test).parent_path().filename().string() + " " +
                               fs::path(test).filename().string());
    };
    const fs::path work = build.work() / "stress";
    fs::create_directories(work);
    sections.push_back(placedSection(
        build,
        checkStress(build.options.stress_seeds, build.manifest, hooks, work.string(),
                    (build.checksFolder() / "stress").string(), forEachOf(build, "stress"))));
    return sections;
}

}  // namespace package_build
