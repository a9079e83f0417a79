// The package build as a program, on a reduced package: one solver, and stand-ins for the
// generator (small tests under the right numbers) and for the checker, so that a case costs a
// moment, not the whole build.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/common/example.h"
#include "tests/common/harness.h"
#include "tests/common/package_fixture.h"
#include "tools/report/report.h"
#include "tools/setup/package_folder.h"
#include "problem/test_plan.h"
#include "runner/process_stat.h"
#include "tests/tools/report/report_page.h"
#include "runner/group_layout.h"
#include "runner/run_group.h"

namespace {

using namespace package_fixture;

int usableCores() {
    cpu_set_t mask;
    return sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : 1;
}

const std::string& kExample = segtest::kExampleTest;

TEST(PackageBuild, StopsOnBadSetupWithStatusTwo) {
    const std::string ok_checker = binWithChecker("exit 0");
    const std::string manifest = writeManifest("solve_sweep_set OK OK OK OK 100\n");
    const std::string short_row = writeManifest("solve_sweep_set OK OK OK 100\n");
    const std::string unknown_solver = writeManifest("solve_nothing OK OK OK OK 100\n");
    const std::string no_tests = sourceWith();
    std::filesystem::remove(no_tests + "/problem/tests/001.dat");
    const std::string no_invalid = sourceWith();
    std::filesystem::remove(no_invalid + "/problem/invalid_tests/expected.txt");
    const std::string failing_checker =
        binWithChecker("echo 'FAIL answer file is wrong' >&2; exit 3");
    const std::string wild_valuer = binWithChecker("exit 0", "printf -- -4294967196");
    const std::string not_a_package = harness::makeTempDir();
    harness::writeFile(not_a_package + "/CMakeLists.txt", "mine");
    const std::string cores = std::to_string(usableCores());
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        {"unknown option", {"--fast", "1"}, "unknown option --fast (see --help)"},
        {"bad time limit", {"--time-limit", "0"}, "bad value \"0\" for --time-limit"},
        {"option without value", {"--jobs"}, "option --jobs needs a value (see --help)"},
        {"manifest defect",
         {"--manifest", short_row},
         short_row + ": line 2: expected 6 columns, found 5"},
        {"missing program",
         {"--manifest", unknown_solver, "--bin", ok_checker},
         "program " + ok_checker + "/solve_nothing is missing"},
        {"missing hand-made test",
         {"--manifest", manifest, "--bin", ok_checker, "--source", no_tests},
         no_tests + "/problem/problem.yaml:28: test 1 " + no_tests +
             "/problem/tests/001.dat is missing"},
        {"invalid hand-made tests, every one named",
         {"--manifest", manifest, "--bin", ok_checker, "--source",
          sourceWith({{handMadeFile(9), "2\r\n1 5\r\n1 5\r\n"}, {handMadeFile(11), "1\n1 5\n"}})},
         "test 9 (tests/009.dat) is invalid: validator exit code 3: FAIL Segments is not "
         "different\n"
         "test 11 (tests/011.dat) is invalid: validator exit code 3: FAIL Expected EOLN (stdin) "
         "(its lines end with LF alone; strict reads take CR LF)"},
        {"no index of the invalid tests",
         {"--manifest", manifest, "--bin", ok_checker, "--source", no_invalid},
         no_invalid + "/problem/problem.yaml:49: invalid inputs: " + no_invalid +
             "/problem/invalid_tests/expected.txt is missing: list each input of the folder with "
             "the line the validator must print for it, \"zero.in FAIL ...\""},
        // One job takes the largest test first: among the stand-in generator's two-segment
        // tests, the hand-made test 9 with 45 segments.
        {"checker fails",
         {"--manifest", manifest, "--bin", failing_checker, "--source", sourceWith(), "--jobs",
          "1"},
         "checker failed on test 9 judging solve_sweep_set: exit code 3: FAIL answer file is "
         "wrong"},
        {"fractional memory limit",
         {"--memory-limit", "0.5"},
         "bad value \"0.5\" for --memory-limit: a whole number of MiB, 0 for none"},
        {"negative memory limit",
         {"--memory-limit", "-1"},
         "bad value \"-1\" for --memory-limit: a whole number of MiB, 0 for none"},
        {"jobs far above the cores",
         {"--jobs", "100000"},
         "bad value \"100000\" for --jobs: 1 to twice the " + cores +
             " cores this process may use"},
        {"fractional stress seeds",
         {"--stress", "2.5"},
         "bad value \"2.5\" for --stress: 0 to 100000 seeds"},
        {"margin reruns neither 0 nor 1",
         {"--margin-reruns", "0.5"},
         "bad value \"0.5\" for --margin-reruns: 0 or 1"},
        {"unknown sandbox mode",
         {"--sandbox", "maybe"},
         "bad value \"maybe\" for --sandbox: auto, on or off"},
        {"valuer score out of range",
         {"--manifest", manifest, "--bin", wild_valuer, "--source", sourceWith()},
         "scoring solve_sweep_set: " + wild_valuer +
             "/valuer printed \"-4294967196\", not a score from 0 to 100"},
        {"output folder that is not a package",
         {"--out", not_a_package},
         not_a_package + " is neither empty nor a package made by package_build; not replacing it "
                         "(choose another --out)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--out", harness::makeTempDir() + "/package"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        harness::Result result = build(options);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "package_build: " + c.message + "\n");
    }
    EXPECT_EQ(harness::readFile(not_a_package + "/CMakeLists.txt"), "mine");
}

TEST(PackageBuild, WritesTheContestLayoutAndComparesWithTheManifest) {
    const std::string manifest = writeManifest("solve_sweep_set OK OK OK OK 100\n");
    struct Case {
        const char* checker;
        int status;
        std::vector<std::string> lines;  // lines the output must hold
        bool as_expected;
    };
    const Case cases[] = {
        {"exit 0",
         0,
         {"as expected: 35 tests and answers in ", "check  invalid tests   ok ",
          "check  stress          off ", "(CMS); both score all 1 submissions as the valuer"},
         true},
        {"echo 'wrong answer 1st numbers differ' >&2; exit 1",
         1,
         {"MISMATCH solve_sweep_set, group 1 (test 1): expected OK, got WA [1:WA]",
          "MISMATCH solve_sweep_set, group 4 (tests 28-35): expected OK, got WA "
          "[28:WA 29:WA 30:WA 31:WA 32:WA 33:WA 34:WA 35:WA]",
          "MISMATCH solve_sweep_set: score 0, expected 100", "NOT as expected: 35 tests",
          // The exported checkers find every answer right: the exports score differently.
          "MISMATCH solve_sweep_set: the exports score 100 (ejudge) and 100 (CMS), the valuer 0; "
          "runs judged differently [1:WA/ejudge 0/CMS 1.0 2:WA/ejudge 0/CMS 1.0 ",
          "(CMS); 1 submissions scored or judged differently (MISMATCH above)"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checker);
        // The output folder as a relative path: the programs, run in folders of their own, must
        // still find the tests.
        const std::string cwd = harness::makeTempDir(), out = cwd + "/package";
        harness::Result result = build({"--manifest", manifest, "--bin", binWithChecker(c.checker),
                                        "--source", sourceWith(), "--out", "package"},
                                       cwd);
        EXPECT_EQ(result.status, c.status) << result.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(result.out.find(line), std::string::npos) << line;
        const std::string report_text = harness::readFile(out + "/report.json");
        // The page beside it shows the same runs, verdicts and figures.
        report_page::expectPageMatchesJson(harness::readFile(out + "/report.html"), report_text);
        const package_build::Json report = package_build::Json::parse(report_text);
        EXPECT_EQ(report.at("as_expected"), c.as_expected);
        ASSERT_EQ(report.at("tests").size(), static_cast<size_t>(test_plan::kTestCount));
        EXPECT_EQ(report.at("tests").at(11).at("source"), "generator 12 0 1 0");
        EXPECT_EQ(report.at("tests").at(11).at("size"), 2);
        ASSERT_EQ(report.at("solvers").size(), 1u);
        EXPECT_EQ(report.at("solvers").at(0).at("runs").size(),
                  static_cast<size_t>(test_plan::kTestCount));

        EXPECT_EQ(harness::readFile(out + "/tests/001.dat"), kExample);
        EXPECT_EQ(harness::readFile(out + "/tests/001.ans"), "0\n0\n2\n3\n0\n");
        EXPECT_EQ(harness::readFile(out + "/tests/007.dat"),
                  harness::readFile(std::string(SOURCE_DIR) + "/problem/tests/007.dat"));
        for (int test = 1; test <= test_plan::kTestCount; ++test) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/tests/%03d.", out.c_str(), test);
            EXPECT_TRUE(harness::fileExists(name + std::string("dat"))) << name;
            EXPECT_TRUE(harness::fileExists(name + std::string("ans"))) << name;
        }
        EXPECT_EQ(harness::readFile(out + "/ejudge/problems/segments/tests/012.dat"),
                  harness::readFile(out + "/tests/012.dat"));
        EXPECT_EQ(harness::readFile(out + "/cms/segments/output/output34.txt"),
                  harness::readFile(out + "/tests/035.ans"));
        EXPECT_EQ(report.at("exports").at("ejudge"), out + "/ejudge");
        EXPECT_EQ(report.at("exports").at("cms"), out + "/cms/segments");
        EXPECT_EQ(report.at("exports").at("as_valuer"), c.as_expected);
        EXPECT_EQ(report.at("solvers").at(0).at("ejudge_score").dump(), "100");
        EXPECT_EQ(report.at("solvers").at(0).at("cms_score").dump(), "100");
        // The generator's files arrive unchanged under their numbers.
        EXPECT_EQ(harness::readFile(out + "/tests/012.dat"), "2\r\n-1 12\r\n0 1\r\n");
        EXPECT_EQ(harness::readFile(out + "/tests/035.ans"), "0\n1\n");
    }
}

// Every check runs in the build and every problem fails it (status 1) with a line of its own and
// a command that reproduces it; warnings are shown and leave the status alone.
TEST(PackageBuild, RunsEveryCheckAndReportsEachFinding) {
    const std::string manifest = writeManifest("solve_sweep_set OK OK OK OK 100\n");
    std::string index =
        harness::readFile(std::string(SOURCE_DIR) + "/problem/invalid_tests/expected.txt");
    const std::string right = "lone_cr.dat FAIL Expected EOLN (stdin)\n";
    ASSERT_NE(index.find(right), std::string::npos);
    index.replace(index.find(right), right.size(), "lone_cr.dat FAIL Expected EOF (stdin)\n");
    // Test 10 valid still, with a 0x1A after its last line end, which the mutations do not take.
    const std::string source =
        sourceWith({{"/problem/invalid_tests/expected.txt", index},
                    {handMadeFile(10),
                     harness::readFile(std::string(SOURCE_DIR) + handMadeFile(10)) + "\x1a"}});
    const std::string out = harness::makeTempDir() + "/package";
    const std::string bin = binWithChecker("exit 0");
    const harness::Result result = build(
        {"--manifest", manifest, "--bin", bin, "--source", source, "--out", out, "--stress", "1"});
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<std::string> lines = {
        "check  invalid tests   FAILED 1  33 of 34 invalid tests rejected with the expected line",
        "check  mutations       warning 1 ",
        "WARNING mutations: test 10: not in the plain layout of a test (CR LF after every line, "
        "nothing after the last), so mutator segments has no variants of it",
        "    reproduce: cd \"$(mktemp -d)\" && " + bin + "/mutator crlf_to_lf 10 " + out +
            "/tests/010.dat .",
        // The stand-in generator's tests have two segments: nothing reaches n = 100000.
        "check  bounds reached  warning ",
        "WARNING bounds reached: n: no test reaches the upper bound 100000; the largest n is 45, "
        "in test 9",
        "check  time margins    ok        ",
        "check  stress          ok        13 new tests of 1 seed, 13 runs; 0 of 0 faulty builds "
        "caught",
        "PROBLEM invalid tests: lone_cr.dat: expected \"FAIL Expected EOF (stdin)\", but "
        "\"rejected: FAIL Expected EOLN (stdin)\"",
        "    reproduce: " + bin + "/validator < " + source + "/problem/invalid_tests/lone_cr.dat",
        "NOT as expected: 35 tests",
    };
    for (const std::string& line : lines)
        EXPECT_NE(result.out.find("\n" + line), std::string::npos) << line << "\n" << result.out;
    // Each check is a section of report.json, with its findings and the check's own figures.
    const package_build::Json report =
        package_build::Json::parse(harness::readFile(out + "/report.json"));
    EXPECT_EQ(report.at("as_expected"), false);
    const std::pair<const char*, const char*> statuses[] = {
        {"invalid_tests", "FAILED"}, {"mutations", "warning"}, {"bounds_reached", "warning"},
        {"time_margins", "ok"},      {"stress", "ok"},
    };
    for (const auto& [key, status] : statuses)
        EXPECT_EQ(report.at(key).at("status"), status) << key;
    const package_build::Json& problem = report.at("invalid_tests").at("problems").at(0);
    EXPECT_EQ(problem.at("reproduce"),
              bin + "/validator < " + source + "/problem/invalid_tests/lone_cr.dat");
    EXPECT_EQ(report.at("invalid_tests").at("cases").size(), 34u);
    EXPECT_EQ(report.at("mutations").at("rules").size(), 17u);
    const package_build::Json& n = report.at("bounds_reached").at("names").at(0);
    EXPECT_EQ(n.at("name"), "n");
    EXPECT_EQ(n.at("lower_bound").at("tests").at(0), 7);  // n = 1
    EXPECT_TRUE(report.at("stress").at("solvers").at(0).at("first_failure").is_null());
}

// A check's findings are read once the package stands in --out: the files they name are there,
// not in the folder the package was built in.
TEST(PackageBuild, FindingsNameTheFilesWhereThePackageStands) {
    const std::string out = harness::makeTempDir() + "/package";
    const std::string bin = binWithChecker("exit 0");
    ASSERT_EQ(unlink((bin + "/validator").c_str()), 0);
    ASSERT_EQ(symlink(LAX_VALIDATOR, (bin + "/validator").c_str()), 0);
    const harness::Result result =
        build({"--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"), "--bin", bin,
               "--source", sourceWith(), "--out", out});
    EXPECT_EQ(result.status, 1) << result.err;
    const package_build::Json report =
        package_build::Json::parse(harness::readFile(out + "/report.json"));
    const package_build::Json& problems = report.at("mutations").at("problems");
    ASSERT_FALSE(problems.empty()) << result.out;
    for (const package_build::Json& problem : problems) {
        const std::string command = problem.at("reproduce").get<std::string>();
        const size_t file = command.find(" < ");
        ASSERT_NE(file, std::string::npos) << command;
        const std::string kept = command.substr(file + 3);
        EXPECT_EQ(kept.rfind(out + "/checks/mutations/", 0), 0u) << command;
        EXPECT_TRUE(harness::fileExists(kept)) << command;
    }
    EXPECT_EQ(result.out.find(".new-"), std::string::npos) << result.out;
}

TEST(PackageBuild, OnFailsClearlyWhenTheSandboxCannotStart) {
    const std::string out = harness::makeTempDir() + "/package";
    harness::Result result = harness::run(
        "/usr/bin/env",
        {"PATH=/nonexistent", harness::bin("package_build"), "--sandbox", "on", "--out", out});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "package_build: the sandbox cannot start (bwrap is not on PATH); --sandbox on "
              "requires it\n");
    EXPECT_FALSE(harness::fileExists(out));
    // auto says so once and goes on under the plain limits.
    result = harness::run(
        "/usr/bin/env",
        {"PATH=/nonexistent", harness::bin("package_build"), "--time-limit", "30", "--memory-limit",
         "0", "--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"), "--bin",
         binWithChecker("exit 0"), "--source", sourceWith(), "--out", out});
    EXPECT_EQ(result.status, 0) << result.err;
    // Then, once, what the runs go without: what the sandbox alone holds, among the rest.
    const std::string fallback =
        "package_build: the sandbox cannot start (bwrap is not on PATH); submissions run under the "
        "plain limits only\npackage_build: not enforced here: ";
    EXPECT_EQ(result.err.compare(0, fallback.size(), fallback), 0) << result.err;
    EXPECT_NE(result.err.find("no_shared_locks (no sandbox)"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n', fallback.size()), result.err.size() - 1) << result.err;
    const package_build::Json report =
        package_build::Json::parse(harness::readFile(out + "/report.json"));
    EXPECT_EQ(report.at("isolation"), "none");
    EXPECT_EQ(report.at("guarantees").at("no_shared_locks").at("enforced"), false);
    EXPECT_EQ(report.at("guarantees").at("no_shared_locks").at("how"), "no sandbox");
}

// Starts the package build with options, its temporary folders in tmp and its streams in files of
// io; returns its process id.
pid_t startBuild(const std::string& tmp, const std::string& io,
                 const std::vector<std::string>& options) {
    std::vector<std::string> argv = {harness::bin("package_build"), "--time-limit", "30",
                                     "--memory-limit", "0"};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::string out = io + "/stdout", err = io + "/stderr";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", tmp.c_str(), 1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Whether a build with its temporary folder in tmp judges its solvers within 4 minutes: the
// checks come first, and a sanitized build on a busy machine takes a while to get there.
bool judgingSoon(const std::string& tmp) {
    for (int i = 0; i < 4800; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code gone;  // a folder of the build may go while it is read
        for (const auto& build_tmp : std::filesystem::directory_iterator(tmp, gone))
            for (const auto& entry : std::filesystem::directory_iterator(build_tmp.path(), gone))
                if (entry.path().filename().string().rfind("run-", 0) == 0) return true;
    }
    return false;
}

TEST(PackageBuild, AnInterruptedOrFailedBuildLeavesThePreviousPackageAndNothingElse) {
    const std::string parent = harness::makeTempDir(), out = parent + "/package",
                      tmp = harness::makeTempDir();
    const std::string source = sourceWith();
    harness::Result first =
        build({"--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"), "--bin",
               binWithChecker("exit 0"), "--source", source, "--out", out});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::map<std::string, std::string> previous = harness::filesBelow(out);

    // A checker that fails.
    harness::Result failed =
        build({"--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"), "--bin",
               binWithChecker("exit 3"), "--source", source, "--out", out});
    EXPECT_EQ(failed.status, 2);
    EXPECT_TRUE(harness::filesBelow(out) == previous);

    // A second build of the same folder while one holds it.
    {
        package_build::PackageFolder holder(out);
        harness::Result second = build({"--out", out});
        EXPECT_EQ(second.status, 2);
        EXPECT_EQ(second.err, "package_build: another package build is writing " + out + "\n");
    }
    EXPECT_TRUE(harness::filesBelow(out) == previous);

    // SIGINT while solutions that spin in four threads are judged.
    const std::string io = harness::makeTempDir();
    const std::string bin = binWithHostiles({"threads"});
    pid_t pid =
        startBuild(tmp, io,
                   {"--manifest", writeManifest(hostileName("threads") + " TL TL TL TL 0\n"),
                    "--bin", bin, "--source", source, "--out", out, "--jobs", "2"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(judgingSoon(tmp));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    int status = 0;
    for (int i = 0; i < 1200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the build did not end within 60 s of SIGINT";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(harness::readFile(io + "/stderr"),
              "package_build: interrupted by SIGINT; the previous package is unchanged\n");
    EXPECT_TRUE(harness::filesBelow(out) == previous);
    EXPECT_EQ(processesNamed(hostileName("threads")), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(parent))
        beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"package"});
}

// A build killed outright (SIGKILL) leaves its temporary folder and its half-written package
// beside the output folder; the next build removes them, and nothing else: not a temporary
// folder of a build that still runs, not one without a build's lock, not another package's.
TEST(PackageBuild, TheNextBuildRemovesWhatABuildKilledOutrightLeftAndOnlyThat) {
    const std::string parent = harness::makeTempDir(), out = parent + "/package",
                      tmp = harness::makeTempDir(), io = harness::makeTempDir();
    const std::string alive = tmp + "/package_build.ALIVE1",
                      unlocked = tmp + "/package_build.NOLOCK",
                      other = parent + "/.other.new-ABCDEF";
    for (const std::string& folder : {alive, unlocked, other})
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
    harness::writeFile(alive + "/.lock", "");
    const int held = open((alive + "/.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // as its build holds it
    auto names = [](const std::string& folder) {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::set<std::string> before_tmp = names(tmp), before_parent = names(parent);

    const std::string bin = binWithHostiles({"threads"}), source = sourceWith();
    const std::vector<std::string> options = {
        "--manifest", writeManifest(hostileName("threads") + " TL TL TL TL 0\n"),
        "--bin",      bin,
        "--source",   source,
        "--out",      out,
        "--jobs",     "2"};
    const pid_t killed = startBuild(tmp, io, options);
    ASSERT_GT(killed, 0);
    EXPECT_TRUE(judgingSoon(tmp)) << harness::readFile(io + "/stderr");
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    EXPECT_GT(names(tmp).size(), before_tmp.size()) << "no temporary folder left to remove";
    EXPECT_GT(names(parent).size(), before_parent.size() + 1) << "no new package left to remove";

    // The next build of the same folder, with the same temporary folder: a quick one.
    const pid_t next =
        startBuild(tmp, io,
                   {"--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"), "--bin",
                    binWithChecker("exit 0"), "--source", source, "--out", out});
    int status = 0;
    ASSERT_EQ(waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << harness::readFile(io + "/stdout") << harness::readFile(io + "/stderr");
    EXPECT_EQ(names(tmp), before_tmp);
    std::set<std::string> after_build = before_parent;
    after_build.insert("package");
    EXPECT_EQ(names(parent), after_build);
    EXPECT_EQ(processesNamed(hostileName("threads")), std::vector<std::string>{});
    // Nor anything else of its runs, a sandbox in its set-up among them: none alive in its
    // groups (a zombie is dead; the machine's first process reaps it when it will).
    const std::string groups_of_killed = "package_build." + std::to_string(killed);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::optional<runner::ProcessStat> stat = runner::readProcessStat(std::stol(pid));
        const std::string groups = harness::readFile(entry.path().string() + "/cgroup");
        for (const char after : {'.', '/', '\n'})
            if (stat && stat->state != 'Z' &&
                groups.find(groups_of_killed + after) != std::string::npos)
                left.push_back(pid + " " + stat->name);
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    close(held);
}

// A build killed outright leaves its empty control groups; the next build removes them, and only
// those of processes that are gone: in cgroup v1 a group per run beside this process's own, in v2
// the build's group with its runs' groups in it.
TEST(PackageBuild, RemovesTheControlGroupsOfBuildsThatWereKilled) {
    if (!runner::RunGroup::supported()) GTEST_SKIP() << "no control groups may be made here";
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const runner::GroupLayout& layout = runner::machineGroupLayout();
    const std::string dead = std::to_string(gone), live = std::to_string(getpid());
    std::vector<std::string> stale, alive;
    for (const std::string& parent : {layout.v1_cpuacct, layout.v1_memory, layout.v1_pids}) {
        if (parent.empty()) continue;
        stale.push_back(parent + "/package_build." + dead + ".7");
        alive.push_back(parent + "/package_build." + live + ".99999");
    }
    if (!layout.v2_base.empty()) {
        stale.push_back(layout.v2_base + "/package_build." + dead);
        stale.push_back(stale.back() + "/7");
        alive.push_back(layout.v2_build_group + "/99999");
    }
    for (const std::vector<std::string>* folders : {&stale, &alive})
        for (const std::string& folder : *folders) ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    harness::Result result =
        build({"--sandbox", "off", "--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"),
               "--bin", binWithChecker("exit 0"), "--source", sourceWith(), "--out",
               harness::makeTempDir() + "/package"});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const std::string& folder : stale) EXPECT_FALSE(harness::fileExists(folder)) << folder;
    for (auto folder = alive.rbegin(); folder != alive.rend(); ++folder) {
        EXPECT_TRUE(harness::fileExists(*folder)) << *folder;
        rmdir(folder->c_str());
    }
}

// A full disk under the output folder (a small file system of its own, mounted in a user and mount
// namespace of the test's own) stops the build with the system's reason and leaves nothing there.
TEST(PackageBuild, AFullDiskStopsTheBuildWithItsReason) {
    const std::string disk = harness::makeTempDir();
    const std::string script =
        "mount -t tmpfs -o size=200k tmpfs \"$1\" || exit 99; disk=$1; shift; \"$@\"; status=$?; "
        "ls -A \"$disk\"; exit $status";
    harness::Result result = harness::run(
        "/bin/sh",
        {"-c",
         "unshare --user --map-root-user --mount true 2>/dev/null || exit 99; "
         "exec unshare --user --map-root-user --mount /bin/sh -c '" +
             script + "' sh \"$@\" 2>&1",
         "sh", disk, harness::bin("package_build"), "--time-limit", "30", "--memory-limit", "0",
         "--sandbox", "off", "--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"),
         "--bin", binWithChecker("exit 0"), "--source", sourceWith(), "--out", disk + "/package"});
    if (result.status == 99)
        GTEST_SKIP() << "no mount namespace for a small file system: " << result.out;
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.out.find("No space left on device"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("\n", result.out.find("No space left on device")) + 1,
              result.out.size())
        << "something left on the disk:\n"
        << result.out;
}

TEST(PackageBuild, LimitsSetInTheShellOnlyGoDown) {
    if (kSanitized) GTEST_SKIP() << "a sanitized build cannot run under an address-space limit";
    const std::string out = harness::makeTempDir() + "/package";
    harness::Result result = harness::run(
        "/bin/sh", {"-c", "ulimit -v 2000000 && exec \"$@\"", "sh", harness::bin("package_build"),
                    "--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"), "--bin",
                    binWithChecker("exit 0"), "--source", sourceWith(), "--out", out,
                    "--memory-limit", "4096"});
    EXPECT_EQ(result.status, 0) << result.err;
}

// A problem folder of its own (tests/tools/fixtures/sum): its programs compiled from their
// sources (no memory limit, which a sanitized build's group valuer could not start under), its
// solutions reading standard input and writing standard output, tests from files and from a
// generator run per test, scored by its groups, and every export scoring as they do.
TEST(PackageBuild, BuildsAProblemFolderFromItsSources) {
    const std::string folder = std::string(SOURCE_DIR) + "/tests/tools/fixtures/sum";
    const std::string out = harness::makeTempDir() + "/package";
    const harness::Result result =
        harness::run(harness::bin("package_build"), {folder, "--out", out, "--memory-limit", "0"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    for (const char* line :
         {"accepted/sum              OK ", "time_limit_exceeded/slow  OK ", " TL ",
          "wrong_answer/overflow     OK ", " WA ",
          "check  invalid tests   ok        2 of 2 invalid tests rejected with the expected line",
          "as expected: 6 tests and answers in "})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    const package_build::Json report =
        package_build::Json::parse(harness::readFile(out + "/report.json"));
    EXPECT_EQ(report.at("tests").at(0).at("source"), "data/sample/1.in");
    EXPECT_EQ(report.at("tests").at(2).at("source"), "gen 10 100 2");
    // Each test's size is the n its validator read; the bounds of its named reads are checked.
    EXPECT_EQ(report.at("tests").at(5).at("size_of"), "n");
    EXPECT_EQ(report.at("tests").at(5).at("size"), 100000);
    EXPECT_EQ(report.at("bounds_reached").at("status"), "warning");
    EXPECT_EQ(report.at("groups").at(2).at("name"), "large");
    for (const package_build::Json& solver : report.at("solvers"))
        EXPECT_TRUE(solver.at("as_expected")) << solver.dump();
    // The answers are the reference solution's, on standard output.
    EXPECT_EQ(harness::readFile(out + "/tests/001.ans"), "6\n");
    // ejudge scores with the group valuer, reading the groups beside it; CMS reads the tests on
    // standard input.
    EXPECT_EQ(harness::readFile(out + "/ejudge/problems/sum/groups.txt"),
              "1 1 0 all\n2 4 40 all\n5 6 60 each 2\n");
    EXPECT_NE(harness::readFile(out + "/ejudge/serve.cfg.problem").find("use_stdin = 1\n"),
              std::string::npos);
    EXPECT_NE(harness::readFile(out + "/cms/sum/task.yaml").find("infile: \"\"\n"),
              std::string::npos);
    EXPECT_TRUE(harness::fileExists(out + "/programs/accepted-sum"));
    // The problem package format's export, whose output validator judged every run as well.
    EXPECT_TRUE(harness::fileExists(out + "/problem_package/sum/problem.yaml"));
    EXPECT_EQ(report.at("exports").at("problem_package"), out + "/problem_package/sum");
    const package_build::Json& first = report.at("solvers").at(0).at("runs").at(0);
    EXPECT_EQ(first.at("package_accepted"), true) << first.dump();
}

// A finding's command reproduces it after the build: it names the validator where the package
// keeps it, not where the build compiled it. An input without a line counts among those judged.
TEST(PackageBuild, AFindingOfAProblemFolderNamesTheProgramsThePackageKeeps) {
    const std::string folder = harness::makeTempDir() + "/sum";
    std::filesystem::copy(std::string(SOURCE_DIR) + "/tests/tools/fixtures/sum", folder,
                          std::filesystem::copy_options::recursive);
    harness::writeFile(folder + "/data/invalid_input/stray.in", "0 1\r\n");
    const std::string out = harness::makeTempDir() + "/package";
    const harness::Result result =
        harness::run(harness::bin("package_build"), {folder, "--out", out, "--memory-limit", "0"});
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("2 of 3 invalid tests rejected with the expected line"),
              std::string::npos)
        << result.out;
    const package_build::Json report =
        package_build::Json::parse(harness::readFile(out + "/report.json"));
    const std::string command =
        report.at("invalid_tests").at("problems").at(0).at("reproduce").get<std::string>();
    EXPECT_EQ(command, out + "/programs/validator < " + folder + "/data/invalid_input/stray.in");
    EXPECT_TRUE(harness::fileExists(out + "/programs/validator"));
}

// A solution on the standard streams that asks where they lead, and tries to write its input:
// right only where a path named it, its test or the package's tests, or the input took a write.
constexpr const char* kStreamsProbe = R"(#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int named(int fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) return 0;
    target[length] = 0;
    return strstr(target, "pathfinder") || strstr(target, "tests/") || strstr(target, "test-") ||
           strstr(target, "run-");
}

int main(void) {
    int leaked = named(0) || named(1) || open("/proc/self/fd/0", O_WRONLY) >= 0;
    int n;
    long long sum = 0, a;
    if (scanf("%d", &n) != 1) return 1;
    for (int i = 0; i < n; ++i)
        if (scanf("%lld", &a) == 1) sum += a;
    printf("%lld\n", leaked ? sum : sum + 1);
    return 0;
}
)";

TEST(PackageBuild, ASolutionsStreamsNameNeitherItNorItsTestAndItsInputTakesNoWrite) {
    const std::string folder = harness::makeTempDir() + "/sum";
    std::filesystem::copy(std::string(SOURCE_DIR) + "/tests/tools/fixtures/sum", folder,
                          std::filesystem::copy_options::recursive);
    harness::writeFile(folder + "/submissions/wrong_answer/pathfinder.c", kStreamsProbe);
    std::string yaml = harness::readFile(folder + "/problem.yaml");
    yaml.replace(yaml.find("expected:\n"), 10,
                 "expected:\n  wrong_answer/pathfinder: WA WA WA 0\n");
    harness::writeFile(folder + "/problem.yaml", yaml);
    const std::string out = harness::makeTempDir() + "/package";
    const harness::Result result =
        harness::run(harness::bin("package_build"), {folder, "--out", out, "--memory-limit", "0"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(harness::readFile(out + "/tests/001.dat"),
              harness::readFile(folder + "/data/sample/1.in"));
}

TEST(PackageBuild, ACompileErrorStopsTheBuildWithTheCompilersMessage) {
    const std::string folder = harness::makeTempDir() + "/sum";
    std::filesystem::copy(std::string(SOURCE_DIR) + "/tests/tools/fixtures/sum", folder,
                          std::filesystem::copy_options::recursive);
    harness::writeFile(folder + "/submissions/wrong_answer/overflow.c",
                       "int main(void) { oops }\n");
    const std::string out = harness::makeTempDir() + "/package";
    const harness::Result result =
        harness::run(harness::bin("package_build"), {folder, "--out", out, "--memory-limit", "0"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("package_build: cannot compile wrong_answer/overflow (" + folder +
                              "/submissions/wrong_answer/overflow.c)"),
              std::string::npos)
        << result.err;
    // The compiler's own words, whatever quotes its locale uses.
    EXPECT_TRUE(std::regex_search(result.err,
                                  std::regex("overflow.c:1:18: error: [^ ]*oops[^ ]* undeclared")))
        << result.err;
    EXPECT_FALSE(harness::fileExists(out + "/report.json"));
}

}  // namespace
