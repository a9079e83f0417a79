// The contract of a package check. A check is one object: its key (its section of report.json),
// its title (its name in the table), when it runs (on the validated tests, while the submissions
// are judged, or on the runs once they all are), whether it applies to this problem and build (or
// why not: it is then "off", and its section says so), and a run that returns its result. The
// check stage runs the table of checks (check_table.h) in its order, each in its place.
//
// A new check is one file that defines a PackageCheck, and one row of the table.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tools/checks/check_result.h"
#include "tools/checks/mutator.h"
#include "tools/core/error.h"
#include "tools/core/progress.h"
#include "tools/core/task_pool.h"
#include "tools/problem/judgement.h"
#include "tools/problem/problem.h"

namespace package_build {

struct TestBounds;  // bounds_reached.h

// When a check runs.
enum class CheckStage {
    tests,  // on the validated tests, its tasks on the judging's pool, beside the runs
    runs,   // on the submissions' results, once every run is judged
};

// What the checks on the runs may run again, through the build's own runs: under the
// submissions' limits and isolation, judged by the package's checker.
class CheckRuns {
public:
    virtual ~CheckRuns() = default;
    // A submission's run on a test with its answer, judged (with the exports where with_exports
    // is set), under the submissions' limits or the limits given; name ("test 12") keeps its run
    // folder apart and names the test in a failure.
    virtual RunRecord runAndJudge(const std::string& submission, const std::filesystem::path& test,
                                  const std::filesystem::path& answer, const std::string& name,
                                  bool with_exports, const runner::Limits* limits = nullptr) = 0;
    // The reference submission's answer to a test; nothing, or why there is none.
    virtual Refusal writeAnswer(const std::filesystem::path& test,
                                const std::filesystem::path& answer,
                                const std::string& name) const = 0;
    // One of the build's own programs (a generator) on its arguments, under the tools' limits.
    virtual runner::RunOutcome runTool(const std::vector<std::string>& argv,
                                       const std::filesystem::path& folder,
                                       const runner::Redirects& redirects) const = 0;
    // A program of the build by its name ("generator:gen", a submission's name).
    virtual const std::filesystem::path& program(const std::string& name) const = 0;
    virtual const runner::Limits& submissionLimits() const = 0;
    // The same limits with another CPU limit, and the wall-clock limit that goes with it.
    virtual runner::Limits submissionLimitsWith(double cpu_seconds) const = 0;
};

// What the command line asks of the checks on the runs.
struct CheckSettings {
    bool margin_reruns = false;  // time-outs of fixed groups run again under three times the limit
    int stress_seeds = 0;        // further generator seeds; 0 for none
    int jobs = 1;
};

// Where a check reads and writes.
struct CheckFiles {
    std::filesystem::path tests;   // the new package's tests: NNN.dat and NNN.ans
    std::filesystem::path checks;  // the new package's checks/, where findings keep their files
    std::filesystem::path work;    // the build's temporary folder
    // The final path of a path of the new package: where it will be once the package stands.
    std::function<std::filesystem::path(const std::filesystem::path&)> final_path;

    std::filesystem::path test(int test) const;
    std::filesystem::path answer(int test) const;
    // checks/<name>/, written where the package is built and named where it will stand.
    KeepFolder keep(const std::string& name) const;
    std::string finalPath(const std::filesystem::path& path) const;
};

// Everything a check may use. The checks on the tests have the pool; those on the runs have the
// results, the runs and the progress instead.
struct CheckContext {
    CheckContext(const Problem& problem, const std::vector<TestRecord>& tests,
                 const std::vector<TestBounds>& bounds)
        : problem(problem), tests(tests), bounds(bounds) {}

    const Problem& problem;
    const std::vector<TestRecord>& tests;   // validated, in test order
    const std::vector<TestBounds>& bounds;  // the validator's records, one per test; or none
    CheckFiles files;
    RunValidator validate;                    // the validator on a test, as the build runs it
    std::filesystem::path validator;          // its program
    std::map<std::string, Mutator> mutators;  // the problem's mutators (mutator.h), by name
    CheckSettings settings;

    TaskPool* pool = nullptr;                                // on the tests: the judging's pool
    const std::vector<SubmissionResult>* results = nullptr;  // on the runs
    CheckRuns* runs = nullptr;
    Progress* progress = nullptr;
};

// Whether a check applies: it runs; it is off, and its section says why; or it is not this
// problem's at all, another check standing in its place, and it has no section.
struct CheckUse {
    enum class Kind { runs, off, absent } kind = Kind::runs;
    std::string why;  // for off
    static CheckUse run() { return {}; }
    static CheckUse off(std::string why) { return {Kind::off, std::move(why)}; }
    static CheckUse absent() { return {Kind::absent, ""}; }
};

class PackageCheck {
public:
    virtual ~PackageCheck() = default;
    virtual std::string key() const = 0;    // its section of report.json: "invalid_tests"
    virtual std::string title() const = 0;  // its name in the table: "invalid tests"
    virtual CheckStage stage() const = 0;
    virtual CheckUse use(const CheckContext& context) const = 0;
    // Runs the check, where use() says it runs. A defect of the problem that stops the build
    // throws Error.
    virtual CheckResult run(const CheckContext& context) const = 0;
};

using CheckTable = std::vector<std::unique_ptr<PackageCheck>>;

// A validator run, roughly, for the pool's order: the start of a process, then about 0.1
// microseconds a number of a test of that size.
inline double validatorSeconds(long size) { return 0.001 + 1e-7 * static_cast<double>(size); }

// The section of a check that is off: "off (why)", neither passed nor failed.
CheckResult offResult(const PackageCheck& check, const std::string& why);

// The checks of a stage, in the table's order: each that applies run (those on the tests each on
// a thread of its own, so that all of them hand their tasks to the pool at once; those on the
// runs in turn), each that is off said so, the absent ones left out. Each result takes its
// check's key and title. A check that throws fails the pool of the tests' checks (which throws
// once they have all ended) or stops the checks on the runs.
std::vector<CheckResult> runChecks(const CheckTable& table, CheckStage stage,
                                   const CheckContext& context);

}  // namespace package_build
