/*
 * Runs the stress check as a chain of stages: generator runs for each seed and series, the tests
 * they wrote, validation and answers, the submissions' runs, and last the report rows. The stages
 * hand on vectors whose elements refer to one another by index, so an earlier vector must keep its
 * order while a later one is in use. Pool tasks write only to their own element, and the shared
 * CheckResult is filled between the pool loops, on the calling thread. Programs are reached
 * through StressHooks, which StressCheck::run fills in, so checkStress itself starts none.
 */
#include "tools/checks/stress.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "tools/core/test_names.h"

namespace package_build {

// A per-test series has one argument list for each file: with first 5, file 7 takes args[2]. A
// files series has a single list, so file does not matter there. The at() call throws for a file
// outside the series, also for one below first, whose difference wraps to a huge index. The seed
// always goes last.
std::vector<std::string> StressSeries::argsFor(int file, int seed) const {
    std::vector<std::string> run = args.at(per_test ? static_cast<size_t>(file - first) : 0);
    run.push_back(std::to_string(seed));
    return run;
}

std::string StressSeries::command(int file, int seed) const {
    std::string text = generator;
    for (const std::string& arg : argsFor(file, seed)) text += " " + arg;
    // One run of a files series writes many tests, so its command alone does not tell which one is
    // meant; the file number is added for the reader and is not an argument.
    return per_test ? text : text + " (file " + std::to_string(file) + ")";
}

namespace {

namespace fs = std::filesystem;

// One group that allows WA is enough to make a submission a faulty build, whatever its other
// groups expect.
bool expectsWrongAnswers(const SubmissionExpectation& expected) {
    for (const GroupExpectation& group : expected.groups)
        if (group.allows(Verdict::WA)) return true;
    return false;
}

// Starts out unusable; only prepareTests changes that. A refused test stays in the vector, so that
// the indexes held by Judged remain right, and judgeSubmissions passes over it.
struct StressTest {
    int seed = 0;
    // An index into the series vector given to checkStress, through which the group and the
    // report's name are found.
    size_t series = 0;
    int file = 0;  // its number in the generator's run
    std::string path, answer, command;
    bool usable = false;  // valid and answered
};

// The tests of one seed of a series, made in a folder of their own.
struct GeneratorRun {
    int seed;
    size_t series;
    std::string folder;
    // Empty after a run that went well; otherwise the reason, which testsOf turns into a problem.
    Refusal error;
};

// Every series' tests of seeds 1 to seeds, each series in turn, made on the pool.
std::vector<GeneratorRun> generateSeeds(int seeds, const std::vector<StressSeries>& series,
                                        const StressHooks& hooks, const std::string& work_dir,
                                        TaskPool& pool) {
    // The list is complete before the pool starts, so the references that tasks take into it stay
    // valid. With 2 seeds and series A and B the order is 1A, 1B, 2A, 2B; later stages keep it,
    // which is what makes the first failure found the one of the lowest seed. A folder is named by
    // seed and first file, such as seed2-5, so series are told apart by their first.
    std::vector<GeneratorRun> runs;
    for (int seed = 1; seed <= seeds; ++seed)
        for (size_t s = 0; s < series.size(); ++s)
            runs.push_back(
                {seed, s,
                 work_dir + "/seed" + std::to_string(seed) + "-" + std::to_string(series[s].first),
                 std::nullopt});
    pool.forEach(
        runs.size(),
        [&](size_t i) {
            GeneratorRun& run = runs[i];
            fs::create_directories(run.folder);
            run.error = hooks.generate(series[run.series], run.seed, run.folder);
        },
        nullptr);
    return runs;
}

// The tests of the runs' series files; a run that failed is a problem instead.
std::vector<StressTest> testsOf(const std::vector<StressSeries>& series,
                                const std::vector<GeneratorRun>& runs, CheckResult& result) {
    std::vector<StressTest> tests;
    for (const GeneratorRun& run : runs) {
        const StressSeries& of = series[run.series];
        if (run.error) {
            // A failed run is reported once, under the command of its first file, and none of its
            // tests are used, even those written before the failure.
            const std::string command = of.command(of.first, run.seed);
            result.problems.push_back({command + " failed: " + *run.error, command});
            continue;
        }
        for (int file = of.first; file <= of.last; ++file) {
            StressTest test;
            test.seed = run.seed;
            test.series = run.series;
            test.file = file;
            test.path = run.folder + "/" + std::to_string(file);
            test.answer = test.path + ".ans";
            test.command = of.command(file, run.seed);
            tests.push_back(test);
        }
    }
    return tests;
}

// Validates and answers every test on the pool; a test missing, invalid or not answered is a
// problem and is not used.
void prepareTests(std::vector<StressTest>& tests, const StressHooks& hooks, TaskPool& pool,
                  CheckResult& result) {
    // One slot for each test, so tasks need no lock. The problems are added after the loop, in
    // test order, and so do not depend on which task ended first.
    std::vector<Refusal> errors(tests.size());
    pool.forEach(
        tests.size(),
        [&](size_t i) {
            // The order matters: a test is validated only if it exists, and answered only if it is
            // valid, so the first step that fails gives the only reason reported.
            StressTest& test = tests[i];
            if (!fs::exists(test.path))
                errors[i] = "the file was not written";
            else if (const Refusal why = hooks.validate(test.path))
                errors[i] = "invalid: " + *why;
            else if (const Refusal why = hooks.answer(test.path, test.answer))
                errors[i] = "the reference submission failed: " + *why;
            test.usable = !errors[i];
        },
        nullptr);
    for (size_t i = 0; i < tests.size(); ++i)
        if (errors[i])
            result.problems.push_back({tests[i].command + ": " + *errors[i], tests[i].command});
}

// Both numbers are indexes, submission into manifest.submissions and test into the tests vector.
// The record is filled in later by the pool.
struct Judged {
    size_t submission, test;
    RunRecord record;
};

// Every submission on every usable test of a series whose group it is expected to pass, on the
// pool; in submission order, then test order.
std::vector<Judged> judgeSubmissions(const std::vector<StressSeries>& series,
                                     const Manifest& manifest, const std::vector<StressTest>& tests,
                                     const StressHooks& hooks, TaskPool& pool) {
    // The pairs are listed first and run afterwards, so the vector does not grow while tasks write
    // their records into it, and the order does not depend on timing.
    std::vector<Judged> judged;
    for (size_t s = 0; s < manifest.submissions.size(); ++s)
        for (size_t t = 0; t < tests.size(); ++t)
            if (tests[t].usable &&
                manifest.submissions[s].groups[series[tests[t].series].group].required.count(
                    Verdict::OK))
                judged.push_back({s, t, {}});
    pool.forEach(
        judged.size(),
        [&](size_t i) {
            judged[i].record =
                hooks.judge(manifest.submissions[judged[i].submission].name,
                            tests[judged[i].test].path, tests[judged[i].test].answer);
        },
        nullptr);
    return judged;
}

// A submission's first failing test, copied into keep; a problem where the manifest does not allow
// its verdict on the series' group. Returns the failure as the report records it.
Json keepFailure(const StressSeries& series, const SubmissionExpectation& expected,
                 const Judged& failed, const StressTest& test, const KeepFolder& keep,
                 CheckResult& result) {
    // The cell of the expectation table for this submission and the series' group; it decides
    // below whether the verdict is a problem.
    const GroupExpectation& cell = expected.groups[series.group];
    // Seed and file number keep the copies of one submission apart: seed 3, file 7 gives a name
    // ending in -seed3-7.dat.
    const std::string name = "/" + fileNameOf(expected.name) + "-seed" + std::to_string(test.seed) +
                             "-" + std::to_string(test.file) + ".dat";
    // The report names the file under final_path, while the copy below goes to the written folder.
    const std::string kept = keep.final_path + name;
    std::error_code ignored;
    fs::create_directories(keep.written, ignored);
    fs::copy_file(test.path, keep.written + name, fs::copy_options::overwrite_existing, ignored);
    const std::string what =
        expected.name + ": " + verdictName(failed.record.verdict) + " on " + test.command +
        ", seed " + std::to_string(test.seed) +
        (failed.record.message.empty() ? "" : " (" + failed.record.message + ")") + "; kept as " +
        kept;
    // A failure that the manifest allows adds no problem but still gets its entry in the report.
    // Groups count from 0 in the code and from 1 in the message, so index 0 reads as group 1.
    if (!cell.allows(failed.record.verdict))
        result.problems.push_back({what + "; the manifest expects " + cell.text() + " on group " +
                                       std::to_string(series.group + 1),
                                   test.command});
    return {
        {"seed", test.seed},
        {"series", series.name},
        {"command", test.command},
        {"verdict", verdictName(failed.record.verdict)},
        {"message", failed.record.message},
        {"kept", kept},
    };
}

// What the judged runs tell of each submission judged: a row each with its first failure, and how
// many of the faulty builds among them some test caught.
struct SubmissionRows {
    // Starts as an empty array, so that the report has a list even when nothing was judged.
    Json rows = Json::array();
    size_t caught = 0, faulty = 0;
};

// The pointers kept here point into judged, which must not change while they are in use.
SubmissionRows submissionRows(int seeds, const std::vector<StressSeries>& series,
                              const Manifest& manifest, const std::vector<StressTest>& tests,
                              const std::vector<Judged>& judged, const KeepFolder& keep,
                              CheckResult& result) {
    // The first test, in seed order, on which each submission did not get OK.
    std::map<size_t, const Judged*> first_failure;
    // Being ordered by submission index, this map gives the rows in manifest order. A submission
    // with no run has no entry, hence no row and no part in the count of faulty builds.
    std::map<size_t, size_t> judged_count;
    for (const Judged& j : judged) {
        ++judged_count[j.submission];
        // Any verdict other than OK counts as a failure, not just WA; the count test keeps a later
        // failure from replacing the first.
        if (j.record.verdict != Verdict::OK && !first_failure.count(j.submission))
            first_failure[j.submission] = &j;
    }
    SubmissionRows rows;
    for (const auto& [s, runs] : judged_count) {
        const SubmissionExpectation& expected = manifest.submissions[s];
        const bool faulty_build = expectsWrongAnswers(expected);
        // Adds 1 for a faulty build and 0 otherwise, as does the line for caught below.
        rows.faulty += faulty_build;
        Json failure;  // null when every run passed
        if (first_failure.count(s)) {
            const Judged& j = *first_failure[s];
            failure =
                keepFailure(series[tests[j.test].series], expected, j, tests[j.test], keep, result);
            rows.caught += faulty_build;
        } else if (faulty_build) {
            // The stress tests are there to catch it: tests that do not are too weak.
            result.problems.push_back(
                {expected.name + " is a faulty build, but no stress test of " +
                     std::to_string(seeds) + (seeds == 1 ? " seed" : " seeds") + " catches it",
                 ""});
        }
        // "solver" as report.json had it before, for what reads it so.
        rows.rows.push_back(Json{{"solver", expected.name},
                                 {"submission", expected.name},
                                 {"faulty", faulty_build},
                                 {"runs", runs},
                                 {"first_failure", failure}});
    }
    return rows;
}

}  // namespace

std::vector<StressSeries> stressSeriesOf(const Problem& problem) {
    std::vector<StressSeries> all;
    for (const TestSource& source : problem.sources) {
        // A stress value of 0 leaves the entry out, a negative one takes all its tests, and a
        // positive one takes that many from the first: first 5 and stress 3 give files 5 to 7.
        if (source.stress == 0) continue;
        StressSeries series;
        series.name = source.name.empty() ? source.command() : source.name;
        series.generator = source.generator;
        series.per_test = source.kind == TestSource::Kind::generate;
        series.first = source.first;
        series.last = source.stress < 0 ? source.last : source.first + source.stress - 1;
        // A per-test series collects one argument list for each file, in the order that argsFor
        // relies on; a files series goes round once and gets one list.
        for (int test = source.first; test <= (series.per_test ? series.last : series.first);
             ++test)
            series.args.push_back(source.argsFor(test));
        // The group of the first test stands for the whole series, both in choosing submissions
        // and in judging their verdicts.
        series.group = problem.groupIndexOf(source.first);
        all.push_back(series);
    }
    return all;
}

CheckResult checkStress(int seeds, const std::vector<StressSeries>& series,
                        const Manifest& manifest, const StressHooks& hooks,
                        const std::string& work_dir, const KeepFolder& keep, TaskPool& pool) {
    CheckResult result;
    result.key = "stress";
    result.title = "stress";
    // Problems gather in stage order: failed generator runs, then refused tests, then what the
    // submissions' runs show.
    std::vector<StressTest> tests =
        testsOf(series, generateSeeds(seeds, series, hooks, work_dir, pool), result);
    prepareTests(tests, hooks, pool, result);
    const std::vector<Judged> judged = judgeSubmissions(series, manifest, tests, hooks, pool);
    const SubmissionRows rows =
        submissionRows(seeds, series, manifest, tests, judged, keep, result);
    // The same rows go under both keys, solvers and submissions.
    result.details = {{"seeds", seeds},
                      {"tests", tests.size()},
                      {"solvers", rows.rows},
                      {"submissions", rows.rows}};
    result.summary = std::to_string(tests.size()) + " new tests of " + std::to_string(seeds) +
                     (seeds == 1 ? " seed, " : " seeds, ") + std::to_string(judged.size()) +
                     " runs; " + std::to_string(rows.caught) + " of " +
                     std::to_string(rows.faulty) + " faulty builds caught";
    return result;
}

CheckUse StressCheck::use(const CheckContext& context) const {
    if (context.settings.stress_seeds == 0)
        return CheckUse::off("--stress N runs N seeds of new tests");
    return CheckUse::run();
}

CheckResult StressCheck::run(const CheckContext& context) const {
    CheckRuns& runs = *context.runs;
    StressHooks hooks;
    // Called from pool tasks, once for each seed and series. The first run that does not end well
    // stops the rest of that series for the seed.
    hooks.generate = [&runs](const StressSeries& series, int seed,
                             const std::string& folder) -> Refusal {
        const fs::path generator = runs.program(generatorProgram(series.generator));
        // Per test, the generator runs once for each file; otherwise the bounds are equal and it
        // runs once for all of them.
        for (int file = series.first; file <= (series.per_test ? series.last : series.first);
             ++file) {
            std::vector<std::string> argv = {generator.string()};
            for (const std::string& arg : series.argsFor(file, seed)) argv.push_back(arg);
            runner::Redirects streams;
            // Only a per-test run has its standard output sent to the test file; a files run has
            // to write the numbered files itself.
            if (series.per_test) streams.stdout_path = folder + "/" + std::to_string(file);
            const runner::RunOutcome run = runs.runTool(argv, folder, streams);
            if (!run.endedWell()) return runner::describeEnd(run, run.err);
        }
        return std::nullopt;
    };
    hooks.validate = [&context](const std::string& test) -> Refusal {
        const ProgramRun run = context.validate(test);
        // How the validator ended decides alone; its output serves only to explain a refusal.
        if (run.run.endedWell()) return std::nullopt;
        return runner::describeEnd(run.run, run.output);
    };
    // Named by the seed's folder and the file, to keep their run folders apart.
    auto nameOf = [](const std::string& test) {
        // For a test at seed3-5/7 this gives "seed3-5 7". The file number alone would repeat from
        // seed to seed.
        return fs::path(test).parent_path().filename().string() + " " +
               fs::path(test).filename().string();
    };
    hooks.answer = [&](const std::string& test, const std::string& answer) {
        std::string name = nameOf(test);
        // The name for writing an answer has no blank: "seed3-5 7" becomes "seed3-5-7".
        std::replace(name.begin(), name.end(), ' ', '-');
        return runs.writeAnswer(test, answer, name);
    };
    hooks.judge = [&](const std::string& submission, const std::string& test,
                      const std::string& answer) {
        return runs.runAndJudge(submission, test, answer, "stress " + nameOf(test), false);
    };
    const fs::path work = context.files.work / "stress";
    fs::create_directories(work);
    Progress::Stage stage(*context.progress, "stress");
    TaskPool pool(context.settings.jobs, context.progress);
    // The hooks hold references to locals of this method, which is sound because checkStress uses
    // them only before it returns.
    return checkStress(context.settings.stress_seeds, stressSeriesOf(context.problem),
                       context.problem.expected, hooks, work.string(), context.files.keep("stress"),
                       pool);
}

}  // namespace package_build
