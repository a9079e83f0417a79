#include "tools/report/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/common/harness.h"
#include "tools/checks/invalid_tests.h"
#include "tools/checks/bounds_reached.h"
#include "tools/checks/mutations.h"
#include "tools/checks/stress.h"
#include "tools/checks/time_margins.h"
#include "tools/exports/ejudge.h"
#include "tests/tools/report/report_page.h"
#include "tests/tools/report/sample_report.h"
#include "tests/tools/segments_problem.h"

using namespace package_build;

namespace {

// Runs of one solver on all tests: OK everywhere except the verdicts given per test.
std::vector<RunRecord> runsWith(const std::vector<std::pair<int, Verdict>>& exceptions,
                                double seconds = 0.01) {
    // The position in the vector is the test number less one, so runs[34] is test 35; the tests
    // below rely on this when they change single runs.
    std::vector<RunRecord> runs;
    for (int test = 1; test <= test_plan::kTestCount; ++test) {
        RunRecord run;
        run.test = test;
        run.verdict = Verdict::OK;
        run.cpu_seconds = seconds;
        // A different figure for each test, so that the peak shows which run it came from: the
        // largest is that of the last test.
        run.peak_kib = 1000 + test;
        // When a test is listed twice, the later verdict stands.
        for (auto [t, v] : exceptions)
            if (t == test) run.verdict = v;
        runs.push_back(run);
    }
    return runs;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The comparisons with these lists check order as well as presence, so they depend on Json keeping
// members in the order they were written.
std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> names;
    for (const auto& member : object.items()) names.push_back(member.key());
    return names;
}

// A string, or a value as report.json writes it.
std::string scalar(const Json& value) {
    // A string loses its quotes, so "60" and 60 look the same afterwards; a test that cares about
    // the kind has to ask for it separately.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The members of an object that are neither arrays nor objects, in order.
Fields scalars(const Json& object) {
    // A null is not structured, so it is kept and appears as "null".
    Fields fields;
    for (const auto& [name, value] : object.items())
        if (!value.is_structured()) fields.push_back({name, scalar(value)});
    return fields;
}

// OK everywhere except TL on every test of group 4.
std::vector<RunRecord> allTimedOutInGroup4(double seconds = 0.01) {
    // Lists the whole of group 4, tests 28 to 35, so that no OK remains in the group's set of
    // verdicts.
    return runsWith({{28, Verdict::TL},
                     {29, Verdict::TL},
                     {30, Verdict::TL},
                     {31, Verdict::TL},
                     {32, Verdict::TL},
                     {33, Verdict::TL},
                     {34, Verdict::TL},
                     {35, Verdict::TL}},
                    seconds);
}

class SolverReport : public ::testing::Test {
protected:
    // One row per solver, with the verdicts expected in each group and the score. "OK+TL?" accepts
    // OK alone as well as OK with TL, and "60|30" accepts either score. GoogleTest builds the
    // fixture anew for each test, so changes to it do not carry over.
    Manifest manifest = segments_problem::manifest(
        "solver group1 group2 group3 group4 score\n"
        "solve_good OK OK OK TL 60\n"
        "solve_bad  OK OK OK+TL? TL 60|30\n");
};

TEST_F(SolverReport, SummaryGroupsTheRunsAndNamesEachDifference) {
    std::vector<RunRecord> good_runs = allTimedOutInGroup4();
    // Index 34 is test 35 of group 4 and index 19 is test 20 of group 3. Both times exceed the
    // default 0.01, so each has to appear as the slowest of its own group.
    good_runs[34].cpu_seconds = 1.02;
    good_runs[19].cpu_seconds = 0.75;
    SubmissionResult good =
        summarize(manifest.submissions[0], good_runs, 60, segments_problem::groups());
    EXPECT_TRUE(good.matches());
    EXPECT_TRUE(mismatches(good).empty());
    EXPECT_DOUBLE_EQ(good.groups[2].slowest, 0.75);
    EXPECT_DOUBLE_EQ(good.groups[3].slowest, 1.02);
    EXPECT_EQ(good.groups[3].seen, std::set<Verdict>{Verdict::TL});
    // 1000 + 35, the memory of the last test.
    EXPECT_EQ(good.peak_kib, 1035);

    // Test 5 wrong, test 33 passes where all of group 4 should run out of time, and a score
    // the manifest does not list.
    SubmissionResult bad =
        summarize(manifest.submissions[1], runsWith({{5, Verdict::WA}, {28, Verdict::TL}}), 0,
                  segments_problem::groups());
    // Only test 28 runs out of time and 29 to 35 pass, so group 4 shows OK+TL where TL alone is
    // expected. Group 3 has nothing but OK, which its optional TL allows.
    EXPECT_FALSE(bad.matches());
    EXPECT_TRUE(bad.groups[0].matches);
    EXPECT_FALSE(bad.groups[1].matches);
    EXPECT_TRUE(bad.groups[2].matches);
    EXPECT_FALSE(bad.groups[3].matches);
    // The differences come in the order of the groups, each with every run of its group, and the
    // score comes last.
    EXPECT_EQ(mismatches(bad),
              (std::vector<std::string>{"solve_bad, group 2 (tests 2-11): expected OK, got OK+WA "
                                        "[2:OK 3:OK 4:OK 5:WA 6:OK 7:OK 8:OK 9:OK 10:OK 11:OK]",
                                        "solve_bad, group 4 (tests 28-35): expected TL, got OK+TL "
                                        "[28:TL 29:OK 30:OK 31:OK 32:OK 33:OK 34:OK 35:OK]",
                                        "solve_bad: score 0, expected 60|30"}));
}

TEST_F(SolverReport, TableShowsVerdictsTimesScoresAndMismatches) {
    // The first solver meets the manifest. The second may have its TL on test 12 and its score of
    // 30, so group 4, where it passes everything, is its single difference.
    std::vector<SubmissionResult> results = {
        summarize(manifest.submissions[0], allTimedOutInGroup4(0.5), 60,
                  segments_problem::groups()),
        summarize(manifest.submissions[1], runsWith({{12, Verdict::TL}}), 30,
                  segments_problem::groups())};
    // Columns are as wide as their widest entry. The peak of 1035 KiB appears as 2 MiB, rounded
    // up, and the export scores are "-" because none were set.
    const std::string expected =
        "submission  test 1   tests 2-11  tests 12-27  tests 28-35  MiB  score  ejudge  CMS  "
        "expected  result\n"
        "solve_good  OK 0.50  OK 0.50     OK 0.50      TL 0.50      2    60     -       -    60    "
        "    ok\n"
        "solve_bad   OK 0.01  OK 0.01     OK+TL 0.01   OK 0.01 *    2    30     -       -    60|30 "
        "    MISMATCH\n"
        "Each group: the verdicts of its tests and the slowest CPU time in seconds (limit 1.00); "
        "* marks a group that differs from the manifest. ejudge, CMS: the score through each "
        "export's "
        "own rules, which must equal the valuer's.\n"
        "MISMATCH solve_bad, group 4 (tests 28-35): expected TL, got OK "
        "[28:OK 29:OK 30:OK 31:OK 32:OK 33:OK 34:OK 35:OK]\n";
    // The 1 is the time limit, which the legend prints as 1.00; false turns colour off, so the
    // text can be compared whole.
    EXPECT_EQ(formatTable(segments_problem::groups(), results, 1, false), expected);

    std::string coloured = formatTable(segments_problem::groups(), results, 1, true);
    // 1;32 is bold green, 1;31 bold red, and 0 ends the colour. The reset follows the cell's text
    // directly, so the padding stays outside and the codes do not count towards the column width.
    EXPECT_NE(coloured.find("\033[1;32mok\033[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\033[1;31mOK 0.01 *\033[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\033[1;31mMISMATCH\033[0m"), std::string::npos);
}

TEST_F(SolverReport, ExportScoresStandBesideTheValuersAndAnyDifferenceIsAMismatch) {
    // Every run as ejudge and CMS judge it when they agree with the verdict.
    auto exported = [](std::vector<RunRecord> runs) {
        // The vector is taken by value, so the caller's runs stay without judgements; the end of
        // this test needs them that way.
        for (RunRecord& run : runs) {
            package_export::ExportJudgement judged;
            judged.ejudge = package_export::valuerStatus(run.verdict);
            judged.cms = run.verdict == Verdict::OK ? 1 : 0;
            run.exported = judged;
        }
        return runs;
    };
    // A TL on test 12 is allowed in group 3, and TL on all of group 4 is required, so verdicts and
    // score meet the manifest and only the exports can cause a mismatch.
    std::vector<std::pair<int, Verdict>> timed_out = {{12, Verdict::TL}};
    for (int test = 28; test <= 35; ++test) timed_out.push_back({test, Verdict::TL});
    const std::vector<RunRecord> runs = runsWith(timed_out);
    SubmissionResult same =
        summarize(manifest.submissions[1], exported(runs), 30, segments_problem::groups());
    // summarize is not given the export scores, so they are set on its result.
    same.ejudge_score = 30;
    same.cms_score = 30.0;
    EXPECT_TRUE(same.matches());
    EXPECT_TRUE(mismatches(same).empty());

    // Three copies, each with its own kind of disagreement: a different total, single runs judged
    // otherwise while the totals agree, and a run that fails for the valuer but passes in CMS.
    // Indices 4, 6 and 11 are tests 5, 7 and 12.
    SubmissionResult scored = same;
    scored.cms_score = 60.0;
    SubmissionResult judged = same;
    judged.runs[4].exported->ejudge = package_export::ejudgeCheckFailed;
    judged.runs[6].exported->cms_failed = true;
    SubmissionResult missed = same;
    missed.runs[11].exported->cms = 1;  // a TL that CMS counts as passed
    for (const SubmissionResult* result : {&scored, &judged, &missed}) {
        EXPECT_FALSE(result->exportsAgree());
        EXPECT_FALSE(result->matches());
    }
    // Only the totals differ here, so the message names no runs.
    EXPECT_EQ(mismatches(scored),
              (std::vector<std::string>{
                  "solve_bad: the exports score 30 (ejudge) and 60 (CMS), the valuer 30"}));
    // The totals agree at 30, yet each differing run is still listed with its verdict, ejudge
    // status and CMS outcome; a failed CMS checker reads "failed" instead of a number.
    EXPECT_EQ(mismatches(judged),
              (std::vector<std::string>{
                  "solve_bad: the exports score 30 (ejudge) and 30 (CMS), the valuer 30; "
                  "runs judged differently [5:OK/ejudge 6/CMS 1.0 7:OK/ejudge 0/CMS failed]"}));
    EXPECT_EQ(mismatches(missed),
              (std::vector<std::string>{
                  "solve_bad: the exports score 30 (ejudge) and 30 (CMS), the valuer 30; "
                  "runs judged differently [12:TL/ejudge 3/CMS 1.0]"}));

    const std::string table = formatTable(segments_problem::groups(), {same, scored}, 1, false);
    EXPECT_NE(table.find("\nsolve_bad   OK 0.01  OK 0.01     OK+TL 0.01   TL 0.01      2    30     "
                         "30      30   60|30     ok\n"),
              std::string::npos)
        << table;
    // The CMS score of 60 differs from the valuer's 30 and is put in red.
    EXPECT_NE(
        formatTable(segments_problem::groups(), {scored}, 1, true).find("\033[1;31m60\033[0m"),
        std::string::npos);

    Report report;
    report.groups = segments_problem::groups();
    report.submissions = {judged};
    const Json json = Json::parse(formatJson(report));
    const Json& solver = json.at("solvers").at(0);
    EXPECT_EQ(scalar(solver.at("ejudge_score")), "30");
    // A whole score is written without decimals though it was set as 30.0, whereas the outcome of
    // a run below keeps its decimal as 1.0.
    EXPECT_EQ(scalar(solver.at("cms_score")), "30");
    EXPECT_EQ(scalar(solver.at("as_expected")), "false");
    const Fields export_fields = {
        {"ejudge_status", "6"}, {"cms_outcome", "1.0"}, {"cms_message", ""}};
    const Fields fields = scalars(solver.at("runs").at(4));
    // The export members come last in a run, so the final three are compared and the ones before
    // them are left to another test.
    EXPECT_EQ(Fields(fields.end() - 3, fields.end()), export_fields);
    // A checker that failed has no outcome, which is written as null rather than 0.
    EXPECT_EQ(scalar(solver.at("runs").at(6).at("cms_outcome")), "null");
    // Without exports the runs carry nothing of them and the scores are null.
    report.submissions = {summarize(manifest.submissions[1], runs, 30, segments_problem::groups())};
    // Made from the runs without judgements. The score members stay, as null, while the members of
    // a run are missing altogether.
    const Json plain = Json::parse(formatJson(report));
    EXPECT_EQ(scalar(plain.at("solvers").at(0).at("ejudge_score")), "null");
    EXPECT_EQ(scalar(plain.at("solvers").at(0).at("cms_score")), "null");
    EXPECT_FALSE(plain.at("solvers").at(0).at("runs").at(4).contains("ejudge_status"));
}

TEST_F(SolverReport, SectionsJoinTheJsonAndDecideWithTheSolvers) {
    Report report;
    report.groups = segments_problem::groups();
    report.submissions = {
        summarize(manifest.submissions[0], allTimedOutInGroup4(), 60, segments_problem::groups())};
    // The nested braces make a JSON object, because nlohmann::json reads a list of pairs that each
    // begin with a string as an object.
    report.sections.push_back({"checks", true, "checks: all passed", {{"failed", 0}}});
    EXPECT_TRUE(report.asExpected());
    EXPECT_EQ(scalar(Json::parse(formatJson(report)).at("as_expected")), "true");
    // The solver still matches, so this section alone has to turn the whole report to not as
    // expected. Its data is an array, to show that a section need not hold an object.
    report.sections.push_back({"exports", false, "exports: 1 differs", Json::array({1, 2})});
    EXPECT_FALSE(report.asExpected());
    const Json json = Json::parse(formatJson(report));
    EXPECT_EQ(scalar(json.at("as_expected")), "false");
    // Sections follow the fixed members, each under its own name, in the order in which they were
    // added.
    EXPECT_EQ(keys(json),
              (std::vector<std::string>{"time_limit_seconds", "memory_limit_bytes", "jobs",
                                        "wall_seconds", "runs_cpu_seconds", "isolation",
                                        "control_groups", "guarantees", "as_expected", "groups",
                                        "tests", "solvers", "submissions", "checks", "exports"}));
    EXPECT_EQ(scalars(json.at("checks")), (Fields{{"failed", "0"}}));
    ASSERT_TRUE(json.at("exports").is_array());
    EXPECT_EQ(json.at("exports").size(), 2u);
}

// report.json read back as JSON: every member in its place with its value, so that a missing
// comma or a member out of place fails, not only a missing text.
TEST_F(SolverReport, JsonHoldsSettingsTestsGroupsAndRuns) {
    // Index 2 is test 3, in group 2, so that group and the solver do not meet the manifest. Its
    // message holds quotes, which JSON has to escape.
    std::vector<RunRecord> runs = runsWith({{3, Verdict::WA}});
    runs[2].message = "wrong answer segment 2: \"7\"";
    // The length is six characters of text and two bytes, one a control character and one outside
    // ASCII.
    runs[3].message = std::string("bytes \x01\xff", 8);
    Report report;
    report.submissions = {summarize(manifest.submissions[0], runs, 0, segments_problem::groups())};
    report.groups = segments_problem::groups();
    // Only two tests are described although the runs cover the whole plan; the runs are written in
    // full all the same.
    report.tests = {{1, "001", "tests/001.dat", 5, "n", 30},
                    {2, "generator 2 1 0 0 (file 2)", "generator 2 1 0 0", 10, "n", 112}};
    // The figures all differ, so two members with exchanged values would fail.
    report.settings.time_limit = 1.5;
    report.settings.memory_limit_bytes = 268435456;
    report.settings.jobs = 4;
    report.settings.wall_seconds = 12.25;
    report.settings.runs_cpu_seconds = 40.5;
    report.settings.isolation = "sandbox";
    report.settings.control_groups = true;
    // The last flag of a guarantee is true in one and false in the other, and the expected JSON
    // below holds it in neither.
    report.settings.guarantees = {{"own_user", true, "a user of its own for every run", false},
                                  {"no_shared_locks", false, "no sandbox", true}};
    const std::string text = formatJson(report);
    const Json json = Json::parse(text);

    // Without sections the list ends with "submissions".
    EXPECT_EQ(keys(json), (std::vector<std::string>{
                              "time_limit_seconds", "memory_limit_bytes", "jobs", "wall_seconds",
                              "runs_cpu_seconds", "isolation", "control_groups", "guarantees",
                              "as_expected", "groups", "tests", "solvers", "submissions"}));
    EXPECT_EQ(
        json.at("guarantees"),
        Json::parse(R"({"own_user": {"enforced": true, "how": "a user of its own for every run"},
                              "no_shared_locks": {"enforced": false, "how": "no sandbox"}})"));
    // Arrays and objects are left out by scalars and are compared one by one further on.
    EXPECT_EQ(scalars(json), (Fields{{"time_limit_seconds", "1.5"},
                                     {"memory_limit_bytes", "268435456"},
                                     {"jobs", "4"},
                                     {"wall_seconds", "12.25"},
                                     {"runs_cpu_seconds", "40.5"},
                                     {"isolation", "sandbox"},
                                     {"control_groups", "true"},
                                     {"as_expected", "false"}}));
    const std::vector<ProblemGroup>& groups = segments_problem::groups();
    // Has to hold before the loop, which indexes the JSON by the positions of the problem's
    // groups.
    ASSERT_EQ(json.at("groups").size(), groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        EXPECT_EQ(scalars(json.at("groups").at(g)),
                  (Fields{{"group", std::to_string(g + 1)},
                          {"name", groups[g].name},
                          {"first", std::to_string(groups[g].first)},
                          {"last", std::to_string(groups[g].last)},
                          {"points", std::to_string(groups[g].points)}}));
    ASSERT_EQ(json.at("tests").size(), 2u);
    EXPECT_EQ(scalars(json.at("tests").at(0)), (Fields{{"test", "1"},
                                                       {"name", "001"},
                                                       {"source", "tests/001.dat"},
                                                       {"size", "5"},
                                                       {"size_of", "n"},
                                                       {"bytes", "30"}}));
    EXPECT_EQ(scalars(json.at("tests").at(1)), (Fields{{"test", "2"},
                                                       {"name", "generator 2 1 0 0 (file 2)"},
                                                       {"source", "generator 2 1 0 0"},
                                                       {"size", "10"},
                                                       {"size_of", "n"},
                                                       {"bytes", "112"}}));

    ASSERT_EQ(json.at("solvers").size(), 1u);
    // The old key holds the same as the new one, for what reads report.json so.
    EXPECT_EQ(json.at("solvers"), json.at("submissions"));
    const Json& solver = json.at("solvers").at(0);
    EXPECT_EQ(keys(solver), (std::vector<std::string>{
                                "solver", "submission", "score", "ejudge_score", "cms_score",
                                "expected_score", "as_expected", "peak_kib", "groups", "runs"}));
    // Neither export score was set, so both are null. The score is 0 where 60 is expected, and
    // group 2 differs as well, so as_expected is false.
    EXPECT_EQ(scalars(solver), (Fields{{"solver", "solve_good"},
                                       {"submission", "solve_good"},
                                       {"score", "0"},
                                       {"ejudge_score", "null"},
                                       {"cms_score", "null"},
                                       {"expected_score", "60"},
                                       {"as_expected", "false"},
                                       {"peak_kib", "1035"}}));
    // scalar hides the quotes, so the kind is checked here. A text is needed because the manifest
    // may list several scores, such as 60|30.
    EXPECT_TRUE(solver.at("expected_score").is_string());
    ASSERT_EQ(solver.at("groups").size(), groups.size());
    // Position 1 is group 2, which holds test 3, the only WA.
    EXPECT_EQ(scalars(solver.at("groups").at(1)), (Fields{{"group", "2"},
                                                          {"name", "group2"},
                                                          {"verdicts", "OK+WA"},
                                                          {"expected", "OK"},
                                                          {"as_expected", "false"},
                                                          {"slowest_seconds", "0.01"}}));
    ASSERT_EQ(solver.at("runs").size(), static_cast<size_t>(test_plan::kTestCount));
    // runsWith sets neither an exit code nor a signal, so -1 and 0 are a record's initial values.
    // The members of the exports are absent.
    EXPECT_EQ(scalars(solver.at("runs").at(2)),
              (Fields{{"test", "3"},
                      {"verdict", "WA"},
                      {"cpu_seconds", "0.01"},
                      {"peak_kib", "1003"},
                      {"exit_code", "-1"},
                      {"signal", "0"},
                      {"message", "wrong answer segment 2: \"7\""}}));
    // Bytes that are not text are written as the characters of their values, and come back as
    // they were.
    EXPECT_NE(text.find("\"bytes \\u0001\\u00ff\""), std::string::npos);
    EXPECT_EQ(report_page::bytesOf(solver.at("runs").at(3).at("message").get<std::string>()),
              runs[3].message);
}

// A validator run that ended as said: exit code 3 and its line, or 0 and nothing.
ProgramRun validatorSaid(const std::string& line) {
    ProgramRun program;
    program.run.started = true;
    program.run.exit_code = line.empty() ? 0 : 3;
    program.output = line.empty() ? "" : line + "\n";
    return program;
}

// Every section a build writes, from the checks themselves with stand-ins for the programs, each
// with problems or warnings and figures of its own; files in work.
std::vector<ReportSection> richSections(const std::string& work, const Manifest& manifest,
                                        const std::vector<SubmissionResult>& solvers) {
    // The order of the push_back calls is the order of the sections' keys in the JSON, so a new
    // section changes what the fixture has to hold.
    std::vector<ReportSection> sections;
    TaskPool pool(2);

    // One case as expected, one rejected with another line, one missing, one file not listed.
    const std::string invalid = work + "/invalid";
    std::filesystem::create_directories(invalid);
    // The third case names a file that is never written, and unlisted.dat below is written without
    // being named here.
    harness::writeFile(invalid + "/expected.txt",
                       "# cases\nfine.dat FAIL Expected EOLN (stdin)\n"
                       "other.dat FAIL tab\\there \\x01\nmissing.dat FAIL gone\n");
    harness::writeFile(invalid + "/fine.dat", "1");
    harness::writeFile(invalid + "/other.dat", "2");
    harness::writeFile(invalid + "/unlisted.dat", "3");
    sections.push_back(sectionOf(checkInvalidTests(
        invalid, "validator",
        [](const std::string& path) {
            return validatorSaid(harness::readFile(path) == "1" ? "FAIL Expected EOLN (stdin)"
                                                                : "FAIL \"other\"\b\f\x7f\xff");
        },
        pool)));

    // A validator that lets an empty line at the end through and rejects everything else, the
    // valid variant too; one test not laid out as a test.
    harness::writeFile(work + "/001.dat", "3\r\n-1 5\r\n0 3\r\n2 4\r\n");
    // Ends its lines with a bare line feed, unlike the test above with CR LF; this is the one not
    // laid out as a test.
    harness::writeFile(work + "/002.dat", "1\n1 2\n");
    std::filesystem::create_directories(work + "/variants");
    // The segments problem's rules, from its mutator.
    MutationChoice segments{{"segments"}, {}, {}};
    segments.mutators["segments"] = {
        "mutator", [](const std::vector<std::string>& args, const std::string& folder) {
            std::vector<std::string> argv = {harness::bin("mutator")};
            argv.insert(argv.end(), args.begin(), args.end());
            runner::Limits limits;
            // The CPU limit ends a mutator that computes without end, the wall limit one that
            // merely waits.
            limits.cpu_seconds = 20;
            limits.wall_seconds = 60;
            return runner::runLimited(argv, folder, {}, limits);
        }};
    sections.push_back(sectionOf(checkMutations(
        {{1, work + "/001.dat", work + "/001.dat"}, {2, work + "/002.dat", work + "/002.dat"}},
        segments, work + "/variants", KeepFolder(work + "/kept", "/package/checks/mutations"),
        "validator",
        [](const std::string& path) {
            const std::string bytes = harness::readFile(path);
            // The last four bytes are two line ends, hence an empty last line. The size is tested
            // first, because size() - 4 would wrap around to a huge position for a shorter file.
            const bool lax =
                bytes.size() >= 4 && bytes.compare(bytes.size() - 4, 4, "\r\n\r\n") == 0;
            return validatorSaid(lax ? "" : "FAIL Expected EOF (stdin)");
        },
        pool)));

    // Some bounds reached, others not; the record of the second test names a value twice.
    TestBounds first, second;
    first.test = 1;
    // The text is in the form of a bounds file, so this record goes through the real parser,
    // unlike the next one.
    first.reads = parseBoundsFile(
        "korvex-bounds 1\nint n 1 1 1 1 1 100000 100000 1 0\n"
        "int depth 1 4 4 1 1 4 4 0 1\nreal ratio 2 0.5 0.75 0 0 1 1 0 0\nend\n",
        "001.txt");
    second.test = 2;
    // Set by hand and with no reads, so the check also meets a record that carries only an error.
    second.error = "002.txt: line 3: int n is listed twice";
    sections.push_back(sectionOf(checkBoundsReached({first, second})));

    // A stopped run measured again: one of them finishes under three times the limit.
    sections.push_back(sectionOf(checkTimeMargins(
        solvers, 1.5,
        [](const std::string& solver, int test) {
            // The first callback only gives the text of a command; the second gives the time
            // measured again. The limit is 1.5, so three times it is 4.5: test 30 ends below that
            // with 2.0004, and the others with 9.0 do not.
            return "run " + solver + " on " + std::to_string(test);
        },
        [](const std::string&, int test) { return test == 30 ? 2.0004 : 9.0; }, &pool)));

    // Two seeds: the faulty build is caught on the second, the others pass.
    StressHooks hooks;
    hooks.generate = [](const StressSeries& series, int seed, const std::string& folder) {
        const std::vector<std::string> args = series.argsFor(series.first, seed);
        // The second argument decides how many files the series gets, 16 for "0" and otherwise 5,
        // and the files are numbered on from series.first. The fifth argument goes into the test
        // itself, so the series has to give at least five.
        const int first = series.first, count = args[1] != "0" ? 5 : 16;
        for (int file = first; file < first + count; ++file)
            harness::writeFile(folder + "/" + std::to_string(file),
                               "1\r\n" + args[4] + " " + std::to_string(1000 + file) + "\r\n");
        return Refusal();
    };
    // A default Refusal means no objection, so the outcome rests on the judge hook alone.
    hooks.validate = [](const std::string&) { return Refusal(); };
    // The answer file is the same for every test, which is enough because the judge below ignores
    // its third argument.
    hooks.answer = [](const std::string&, const std::string& answer) {
        harness::writeFile(answer, "0\n");
        return Refusal();
    };
    hooks.judge = [](const std::string& solver, const std::string& test, const std::string&) {
        RunRecord record;
        // Just one text fails one solver: generate writes it for file 3 (1000 + 3) when the fifth
        // argument is 2. A change to the text there has to be made here too.
        record.verdict = solver == "solve_mixed" && harness::readFile(test) == "1\r\n2 1003\r\n"
                             ? Verdict::WA
                             : Verdict::OK;
        record.message = record.verdict == Verdict::WA ? "wrong answer \"2\"" : "";
        return record;
    };
    sections.push_back(sectionOf(checkStress(
        2, stressSeriesOf(segments_problem::problem()), manifest, hooks, work + "/stress",
        KeepFolder(work + "/kept_stress", "/package/checks/stress"), pool)));
    ReportSection off = sectionOf(offResult(StressCheck(), "--stress N runs N seeds of new tests"));
    off.name = "stress_off";  // a check that did not run, under a key of its own
    sections.push_back(off);

    sections.push_back(exportsSection(
        {"/package/ejudge", "/package/ejudge/problems/segments", "/package/cms/segments"},
        solvers));
    return sections;
}

// A report with a record of every kind: settings whose figures have more decimals than the
// report keeps, the tests, a solver whose exports agree, one judged without exports whose runs
// end every way with messages of every kind of byte, one that the exports judge otherwise (a CMS
// checker that failed, a fractional outcome and score), and every section.
Report richReport(const std::string& work) {
    // Static, so it is built once and outlives the call. The rows give the solvers the indices 0,
    // 1 and 2 used throughout this function.
    static const Manifest manifest = segments_problem::manifest(
        "solver group1 group2 group3 group4 score\n"
        "solve_good  OK OK    OK        OK 100\n"
        "solve_mixed OK OK+WA OK+RE+PE  TL 0|30\n"
        "solve_off   OK OK    OK        TL 60\n");
    Report report;
    report.groups = segments_problem::groups();
    report.settings.time_limit = 1.5;
    report.settings.memory_limit_bytes = 268435456;
    report.settings.jobs = 3;
    report.settings.wall_seconds = 12.34567;
    report.settings.runs_cpu_seconds = 40.0004;
    report.settings.isolation = "sandbox";
    report.settings.control_groups = true;
    report.settings.guarantees = {
        {"memory_budget", true, "cgroup v1 memory.limit_in_bytes: everything the run holds", false},
        {"disk_budget", false, "no mount namespace for the build: Operation not permitted", false}};
    // The sizes change at the borders of the groups: tests 1 to 11 have their own number, 12 to 27
    // have 5000, and the rest 100000.
    report.tests = sample_report::tests([](int test) {
        return test <= 11 ? test : test <= 27 ? 5000 : 100000;
    });
    sample_report::Runs sample(manifest.submissions.size(), 0.00037);
    // A reference, so the changes below are made to the records that sample.results reads later.
    std::vector<std::vector<RunRecord>>& runs = sample.of;
    // Index 19 is test 20. The fourth decimal is there to be rounded.
    runs[0][19].cpu_seconds = 0.7505;
    // Quotes, an ampersand and tags, the characters that need escaping in JSON or HTML.
    sample.set(1, 5, Verdict::WA, 0.0035, 0, 0,
               "wrong answer: segment 2 is \"3\" & <b>not</b> minimal");
    sample.set(1, 12, Verdict::RE, 0.25, 1, 0, "exit code 1: a\\b\r\nc\td");
    const char odd[] = "wrong output format: \x01\b\f\x7f byte \xff \xc3\xa9";
    // Subtracting 1 leaves out the terminator. The last two bytes are one character in UTF-8, but
    // the report treats bytes singly, so they have to come out as two characters.
    sample.set(1, 13, Verdict::PE, 0.4, 0, 0, std::string(odd, sizeof odd - 1));
    sample.endEveryWay(1, 1.5013);
    // All of group 4 for solve_off, ended by signal 9 and so with no exit code, given as -1.
    for (int test = 28; test <= 35; ++test)
        sample.set(2, test, Verdict::TL, 7.5013, -1, 9, "CPU time over the limit");

    // The values go to the members by position, so a change in the order of ExportJudgement's
    // members has to be followed here and below.
    const package_export::ExportJudgement agreed{
        package_export::ejudgeOK, 1, false, "Output is correct", false, std::nullopt, ""};
    // Only solvers 0 and 2 get judgements; solver 1 keeps none, so the report holds both forms.
    for (RunRecord& run : runs[0]) run.exported = agreed;
    for (RunRecord& run : runs[2])
        run.exported = package_export::ExportJudgement{
            run.verdict == Verdict::OK ? package_export::ejudgeOK : package_export::ejudgeTimeLimit,
            run.verdict == Verdict::OK ? 1.0 : 0.0,
            false,
            "",
            false,
            std::nullopt,
            ""};
    // Test 4 gets a fractional outcome and a message with quotes and a byte that is not text.
    runs[2][3].exported = package_export::ExportJudgement{package_export::ejudgeWrongAnswer,
                                                          0.25,
                                                          false,
                                                          "Output isn't \"correct\" \xfe",
                                                          false,
                                                          std::nullopt,
                                                          ""};
    // Reaches into the judgement that the loop above stored for test 5, so it has to come after
    // that loop.
    runs[2][4].exported->cms_failed = true;
    // The scores go by solver. solve_off gets 100 although its manifest row expects 60, and
    // solve_mixed gets 30, one of its two.
    report.submissions = sample.results(manifest, {100, 30, 100});
    report.submissions[0].ejudge_score = 100;
    report.submissions[0].cms_score = 100;
    // Both differ from the valuer's 100 and from each other, one of them with a fraction.
    report.submissions[2].ejudge_score = 95;
    report.submissions[2].cms_score = 97.5;
    // Comes last because the time margins, the stress test's neighbour in the list, and the
    // exports section are computed from the finished submissions.
    report.sections = richSections(work, manifest, report.submissions);
    return report;
}

// The temporary folder differs from run to run, so its path is replaced before comparing. The
// search resumes where the replacement begins, so the path must be neither empty nor part of
// "<work>", or the loop would not end.
std::string withPlaceholder(std::string text, const std::string& path) {
    for (size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
        text.replace(at, path.size(), "<work>");
    return text;
}

// report.json of a report with every kind of record, against the document that the build wrote
// for it before its report had a model (since then: the groups' names and points, each test's
// name and size, a stress series named by its command, the submissions' keys beside the solvers'
// keys they had before, the segments rules from its mutator, whose warning gives the command that
// runs it, and the bounds reached in place of that problem's own limits): the same members in the
// same order, the
// same values of the same kinds (a number with decimals stays one, an integer too), null where
// it was null.
TEST(ReportJson, KeepsEveryMemberAndValueOfTheFixture) {
    const std::string work = harness::makeTempDir();
    const std::string written = withPlaceholder(formatJson(richReport(work)), work);
    const std::string fixture =
        harness::readFile(std::string(SOURCE_DIR) + "/tests/tools/report/fixtures/report.json");
    // Stops here on an empty fixture, with a plain failure, before the parser would throw.
    ASSERT_FALSE(fixture.empty());
    // ordered_json keeps the members in their written order, so a moved member makes a difference,
    // and 1 and 1.0 are written differently. Parsing and writing both texts again removes
    // differences of layout, and one member per line makes a failure easy to find.
    EXPECT_EQ(nlohmann::ordered_json::parse(written).dump(2),
              nlohmann::ordered_json::parse(fixture).dump(2));
}

}  // namespace
