// The exports to ejudge and CMS: their rules against the valuer's, the files they consist of, and
// each system's judging of a solver through the exported programs.
#include <gtest/gtest.h>
#include <elf.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <regex>

#include <yaml-cpp/yaml.h>

#include "tools/exports/exports.h"
#include "tests/common/example.h"
#include "tests/common/harness.h"
#include "tools/exports/pdf.h"
#include "tools/exports/statement.h"
#include "valuer/valuer.h"
#include "tests/tools/segments_problem.h"
#include "tools/problem/scoring.h"

namespace {

namespace fs = std::filesystem;
using namespace package_export;

using package_build::ProblemGroup;

// The build's own runner: these tests run the exported programs for real.
const package_build::SandboxRunner kRunner;

// The problem's own scoring of one verdict pattern (passed[k] for test k + 1).
int groupsScore(const std::vector<ProblemGroup>& groups, const std::vector<bool>& passed) {
    // A pass or a failure is all these patterns hold, so WA stands for every way to fail a test.
    std::vector<package_build::Verdict> verdicts;
    for (bool ok : passed)
        verdicts.push_back(ok ? package_build::Verdict::OK : package_build::Verdict::WA);
    return package_build::scoreByGroups(groups, verdicts);
}

// Each pass becomes a score of 1.0 and each failure 0.0, the per-test outcomes that GroupMin takes
// the minimum of.
double cmsScoreOf(const std::vector<GroupMinGroup>& groups, const std::vector<bool>& passed) {
    return groupMinScore(groups, std::vector<double>(passed.begin(), passed.end()));
}

// The segments problem three ways: its valuer's built-in groups, its problem.yaml's groups, and
// the GroupMin groups made of them.
TEST(Export, GroupMinScoresEveryVerdictPatternAsTheValuer) {
    // Three independent routes to a total are compared below: the valuer's own test set, the
    // groups of the problem, and the GroupMin groups derived from them.
    const TestSet tests = packageTestSet();
    const std::vector<ProblemGroup>& problem_groups = segments_problem::groups();
    const std::vector<GroupMinGroup> groups = groupMinOf(problem_groups);
    // Test 1 alone and worth nothing; two whole groups; one group per gated test that holds the
    // tests of both whole groups and itself.
    ASSERT_EQ(groups.size(), 3u + 8u);
    // CMS codenames count from 0, so test 1 is 000 and the group of tests 2 to 11 is 001 to 010.
    EXPECT_EQ(groups[0], (GroupMinGroup{0, "^(000)$"}));
    EXPECT_EQ(groups[1], (GroupMinGroup{30, "^(001|002|003|004|005|006|007|008|009|010)$"}));
    std::string whole;
    // Tests 2 to 27 give 001 to 026, each followed by a bar, so the gated test's own codename can
    // be put right behind. Listing them all is what makes the gate: GroupMin pays by the lowest
    // score in the group, so one failure among them takes the points of every gated test. Groups 3
    // to 10 belong to tests 28 to 35.
    for (int test = 2; test <= 27; ++test) whole += codename(test) + "|";
    EXPECT_EQ(groups[3], (GroupMinGroup{5, "^(" + whole + "027)$"}));
    EXPECT_EQ(groups[10], (GroupMinGroup{5, "^(" + whole + "034)$"}));

    // Every single failure, every pair of failures, and random patterns with few and many.
    std::vector<std::vector<bool>> patterns(1, std::vector<bool>(35, true));
    for (int a = 0; a < 35; ++a)
        for (int b = a; b < 35; ++b) {
            // With b equal to a, both assignments hit the same test, which gives the single
            // failures. Together that is 35 * 36 / 2 = 630 patterns.
            std::vector<bool> passed(35, true);
            passed[a] = passed[b] = false;
            patterns.push_back(passed);
        }
    // Indexes 27 to 34 are tests 28 to 35. With all of them failed and the rest passed the total
    // is exactly 60, which no single failure or pair of failures gives.
    std::vector<bool> no_gated(35, true);
    for (int k = 27; k < 35; ++k) no_gated[k] = false;
    patterns.push_back(no_gated);
    // The seed is fixed, so a pattern that fails comes up again in the next run of the same build.
    std::mt19937 gen(18);
    for (int round = 0; round < 2000; ++round) {
        // At 0.97 about one test in 35 fails, which keeps many patterns near the full score; at
        // 0.5 the whole groups nearly always break. The rounds take turns.
        std::bernoulli_distribution pass(round % 2 ? 0.97 : 0.5);
        std::vector<bool> passed(35);
        for (int k = 0; k < 35; ++k) passed[k] = pass(gen);
        patterns.push_back(passed);
    }
    // Collects the totals seen, to show that the comparison was not made on a few easy scores. One
    // gated failure gives 95, two give 90, and a failure in one whole group leaves the 30 of the
    // other.
    std::set<int> totals;
    for (const std::vector<bool>& passed : patterns) {
        const int valuer = tests.totalScore(CheckResults(passed));
        ASSERT_DOUBLE_EQ(cmsScoreOf(groups, passed), valuer) << testing::PrintToString(passed);
        ASSERT_EQ(groupsScore(problem_groups, passed), valuer) << testing::PrintToString(passed);
        totals.insert(valuer);
    }
    // The patterns reach every kind of total: 0, 30, 60 and the gated steps up to 100.
    for (int total : {0, 30, 60, 90, 95, 100}) EXPECT_TRUE(totals.count(total)) << total;
}

// Groups of every kind, each alone or behind others: GroupMin scores every pattern as they do.
TEST(Export, GroupMinScoresAnyGroupsAsTheyScore) {
    // The last argument holds positions in the list of groups, counted from 0, of the groups that
    // must pass first.
    auto group = [](const char* name, int first, int last, int points, ProblemGroup::Scoring how,
                    std::vector<size_t> required) {
        ProblemGroup g;
        g.name = name;
        g.first = first;
        g.last = last;
        g.points = points;
        g.scoring = how;
        g.require_pass = std::move(required);
        return g;
    };
    using S = ProblemGroup::Scoring;
    // In the last problem, group c stands behind b and b behind a. If test 1 fails and all others
    // pass, a, b and d pay nothing, but c still does, because the tests of b passed. A translation
    // that followed the gates through to a would differ here.
    const std::vector<std::vector<ProblemGroup>> problems = {
        {group("a", 1, 3, 100, S::all, {})},
        {group("a", 1, 4, 100, S::each, {})},
        {group("s", 1, 1, 0, S::all, {}), group("a", 2, 3, 40, S::all, {}),
         group("b", 4, 6, 60, S::each, {1})},
        // A group behind one that is itself behind another: only its own gate counts.
        {group("a", 1, 2, 20, S::all, {}), group("b", 3, 4, 30, S::all, {0}),
         group("c", 5, 7, 30, S::each, {1}), group("d", 8, 8, 20, S::all, {0, 1})},
    };
    for (const std::vector<ProblemGroup>& groups : problems) {
        // The groups stand in the order of their tests, so the end of the last one is the number
        // of tests, at most 8 here. That is few enough to try every pattern.
        const int tests = groups.back().last;
        const std::vector<GroupMinGroup> groupmin = groupMinOf(groups);
        for (int mask = 0; mask < 1 << tests; ++mask) {
            std::vector<bool> passed;
            // Bit k of the mask is test k + 1: with three tests, mask 5 passes tests 1 and 3 and
            // fails test 2.
            for (int k = 0; k < tests; ++k) passed.push_back(mask >> k & 1);
            EXPECT_DOUBLE_EQ(cmsScoreOf(groupmin, passed), groupsScore(groups, passed))
                << groups.size() << " groups, pattern " << mask;
        }
    }
    // The group names a codename that two tests do not have. A group that matches no test has no
    // minimum, so it is an error and not a score.
    EXPECT_THROW(groupMinScore({{10, "^(099)$"}}, {1.0, 1.0}), ExportError);
}

// Every key that CMS's loader reads, as YAML gives it to the loader.
TEST(Export, TaskYamlCarriesTheTaskAndReadsBackItsGroups) {
    // The public tests are given by their numbers from 1, while the file lists them by index from
    // 0: test 1 is written as "0".
    CmsTask task;
    task.name = "segments";
    task.title = "Nested segments";
    task.tests = 35;
    task.time_limit = 1;
    task.memory_mib = 256;
    task.infile = "segments.in";
    task.outfile = "segments.out";
    task.public_tests = {1};
    task.groups = groupMinOf(segments_problem::groups());
    const std::string yaml = taskYaml(task);
    const YAML::Node loaded = YAML::Load(yaml);
    const std::vector<std::pair<const char*, std::string>> strings = {
        {"name", "segments"},
        {"title", "Nested segments"},
        {"infile", "segments.in"},
        {"outfile", "segments.out"},
        {"primary_language", "en"},  // else CMS files the statement as
                                     // Italian
        {"token_mode", "disabled"},  // else CMS warns of its old token keys
        {"public_testcases", "0"},
        {"score_type", "GroupMin"},
    };
    for (const auto& [key, value] : strings) {
        ASSERT_TRUE(loaded[key]) << key;
        EXPECT_EQ(loaded[key].as<std::string>(), value) << key;
    }
    // The YAML library gives a quoted scalar the tag "!" and a plain one "?", so the tag tells
    // whether the value was written with quotes. The value alone would not: as<std::string> reads
    // a plain 0 as "0" too.
    EXPECT_EQ(loaded["public_testcases"].Tag(), "!");  // a string, not the number 0
    EXPECT_EQ(loaded["n_input"].as<int>(), 35);
    EXPECT_EQ(loaded["time_limit"].as<double>(), 1.0);
    EXPECT_EQ(loaded["memory_limit"].as<int>(), 256);
    // The groups are read back from the written text, so the writer and the reader must agree on
    // the patterns and their points.
    EXPECT_EQ(readGroupMin(yaml), task.groups);

    // A memory limit of 0 means none, and its key is then left out instead of being written as 0.
    task.memory_mib = 0;
    task.time_limit = 2.125;  // every digit of the option kept
    // Standard input and output are empty file names; public tests listed by their index.
    task.infile = task.outfile = "";
    task.public_tests = {1, 2, 5};
    const YAML::Node unlimited = YAML::Load(taskYaml(task));
    EXPECT_FALSE(unlimited["memory_limit"]);
    EXPECT_EQ(unlimited["time_limit"].as<double>(), 2.125);
    EXPECT_EQ(unlimited["infile"].as<std::string>(), "");
    EXPECT_EQ(unlimited["outfile"].as<std::string>(), "");
    EXPECT_EQ(unlimited["public_testcases"].as<std::string>(), "0,1,4");

    // A title that YAML would read as something else, or not at all, is quoted; CMS's loader
    // reads YAML 1.1, which takes Yes for true and 2048 for a number.
    for (const std::string title : {"Roads: the return", "#1 Roads", "Yes", "2048", "a \"b\" \\c",
                                    "tab\there", "null", "Road "}) {
        // Among the titles are a colon with a blank, a leading number sign, quotes with a
        // backslash, a tab and a blank at the end. The groups are read again for each one, since a
        // badly quoted title could upset the rest of the file.
        task.title = title;
        const YAML::Node titled = YAML::Load(taskYaml(task));
        EXPECT_EQ(titled["title"].as<std::string>(), title);
        EXPECT_EQ(titled["title"].Tag(), "!") << title;  // quoted: a string in any YAML
        EXPECT_EQ(readGroupMin(taskYaml(task)), task.groups);
    }
    EXPECT_EQ(YAML::Load(taskYaml(task))["name"].Tag(), "?");  // "segments" stays plain

    // Each text breaks the format in one way, and each must come out as an ExportError. For the
    // last one, with a bracket left open, the YAML library's own exception has to be turned into
    // that too.
    for (const char* refused : {
             "name: x\n",                                                        // no groups
             "score_type: Sum\nscore_type_parameters:\n  - [5, \"^(001)$\"]\n",  // not GroupMin
             "score_type: GroupMin\nscore_type_parameters: []\n",
             "score_type: GroupMin\nscore_type_parameters:\n  - [5, 001]\n",  // a number
             "score_type: GroupMin\nscore_type_parameters:\n  - [five, \"^(001)$\"]\n",
             "score_type: GroupMin\nscore_type_parameters:\n  - [5, \"^(001)$\", 1]\n",
             "score_type: GroupMin\nscore_type_parameters: [[5, \"^(001)$\"]\n",  // not YAML
         })
        EXPECT_THROW(readGroupMin(refused), ExportError) << refused;
}

// CMS's reading of a checker's standard error, case by case as its parser decides them.
TEST(Export, CmsMessageRuleIsCmsOwn) {
    // The two refusals look at different parts of the text. UTF-8 is checked through to the end,
    // so a bad byte on the second line counts, while control characters are looked for in the
    // first line only, after stripping its ends.
    const std::string utf8_error = "standard error is not valid UTF-8";
    auto invalid = [](const char* code) {
        return "invalid character in the message: " + std::string(code);
    };
    // No value means that the message is accepted. The refusal names the character's code point
    // and not its bytes: C2 B0 in UTF-8 is reported as 0xb0. Some literals are cut in two because
    // a hex escape takes in every hex digit that follows, so \x01 directly before b would become
    // one escape. The text with a zero byte needs its length given, or it would end at that byte.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", std::nullopt},
        {"segment 4 (3, 4): answer 1 is outside 0..5\n", std::nullopt},
        {"Expected integer, but \"\\x01\" found\n", std::nullopt},
        {"tab\tinside\n", std::nullopt},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82\n", std::nullopt},  // U+00E9, U+20AC, U+1F642
        {"\x0b\x1c\xc2\x85 stripped at both ends \xc2\xa0\x0c\n", std::nullopt},
        {"first line\nsecond \x01\n", std::nullopt},
        {"first line\rsecond \x01\n", std::nullopt},  // CR ends a line too
        {"a\x01"
         "b\n",
         invalid("0x01")},
        {std::string("a\0b", 3), invalid("0x00")},
        {"a\x1b[31mred\n", invalid("0x1b")},
        {"a\x7f\n", invalid("0x7f")},
        {"a\x0b"
         "b\n",
         invalid("0x0b")},
        {"90\xc2\xb0 turned\n", invalid("0xb0")},  // U+00B0, the degree sign
        {"\xc2\x85stripped, but not inside\xc2\x85\xc2\x9f\n", invalid("0x85")},
        {"90\xb0\n", utf8_error},                   // a lone continuation byte
        {"\xc0\xaf\n", utf8_error},                 // an overlong form
        {"\xed\xa0\x80\n", utf8_error},             // a surrogate
        {"\xf4\x90\x80\x80\n", utf8_error},         // above U+10FFFF
        {"cut \xe2\x82", utf8_error},               // ends inside a character
        {"first line\nsecond \xff\n", utf8_error},  // read ahead, beyond the first line
    };
    for (const auto& [text, refusal] : cases) EXPECT_EQ(cmsMessageRefusal(text), refusal) << text;
}

TEST(Export, ServeCfgSectionHasTheBuildsLimits) {
    // Whole seconds and whole mebibytes here, which the section writes as plain seconds and with
    // the suffix M; the second half of the test takes the other forms.
    runner::Limits limits;
    limits.cpu_seconds = 1;
    limits.wall_seconds = 8;
    limits.memory_bytes = uint64_t{256} << 20;
    limits.file_bytes = uint64_t{64} << 20;
    const package_build::Io files{"segments.in", "segments.out"};
    const std::string cfg = serveCfgProblem(limits, "segments", files);
    // The search includes the line end before the header, so that only a header at the start of a
    // line is found. Adding 1 drops that line end again.
    const std::string section = cfg.substr(cfg.find("\n[problem]\n") + 1);
    EXPECT_EQ(
        section,
        "[problem]\nshort_name = \"A\"\ninternal_name = \"segments\"\nuse_stdin = 0\nuse_stdout = "
        "0\n"
        "input_file = \"segments.in\"\noutput_file = \"segments.out\"\ntest_pat = \"%03d.dat\"\n"
        "use_corr = 1\ncorr_pat = \"%03d.ans\"\ncheck_cmd = \"checker\"\nvaluer_cmd = \"valuer\"\n"
        "full_score = 100\ntime_limit = 1\nreal_time_limit = 8\nmax_vm_size = 256M\n"
        "max_stack_size = 256M\nmax_file_size = 64M\n");
    // The global setting stands before the section and as a comment line, for whoever merges the
    // section into a contest's configuration.
    EXPECT_TRUE(std::regex_search(cfg.substr(0, cfg.find("\n[problem]\n")),
                                  std::regex("#.*score_system = kirov")));

    // 2.5 s is no whole number of seconds, so it is written as 2500 milliseconds under another
    // key. The real time limit has whole seconds only and is rounded up, 14.2 to 15, so that a run
    // does not get less than the build gave it. Without a memory limit the stack size goes too:
    // max_file_size follows directly.
    limits.cpu_seconds = 2.5;
    limits.wall_seconds = 14.2;
    limits.memory_bytes = 0;
    const std::string other = serveCfgProblem(limits, "road", package_build::Io{});
    EXPECT_NE(other.find("\ntime_limit_millis = 2500\nreal_time_limit = 15\nmax_file_size = 64M\n"),
              std::string::npos);
    EXPECT_EQ(other.find("max_vm_size"), std::string::npos);
    // Standard input and output: no file names.
    EXPECT_NE(other.find("internal_name = \"road\"\nuse_stdin = 1\nuse_stdout = 1\ntest_pat"),
              std::string::npos)
        << other;
}

TEST(Export, EjudgeStatusOfARunAndItsCheck) {
    using package_build::Verdict;
    // A program that started and ended by itself with this code, under no limit; the cases for a
    // signal and for a failed start are built from it or beside it.
    auto exited = [](int code) {
        runner::RunOutcome run;
        run.started = true;
        run.exit_code = code;
        return run;
    };
    runner::RunOutcome killed = exited(-1);
    killed.signal = 11;
    // A default outcome counts as a run that did not start, which must not be read as exit code 0.
    const runner::RunOutcome not_started;
    // A verdict on the run settles the status, even though the checker's outcome given with it is
    // an acceptance. Without such a verdict the checker's exit code decides.
    EXPECT_EQ(ejudgeStatus(Verdict::TL, exited(0)), ejudgeTimeLimit);
    EXPECT_EQ(ejudgeStatus(Verdict::RE, exited(0)), ejudgeRunTimeError);
    EXPECT_EQ(ejudgeStatus(std::nullopt, exited(0)), ejudgeOK);
    EXPECT_EQ(ejudgeStatus(std::nullopt, exited(1)), ejudgeWrongAnswer);
    EXPECT_EQ(ejudgeStatus(std::nullopt, exited(2)), ejudgePresentationError);
    // Any other end of the checker is a failure of the check and not the contestant's: a jury
    // error, an unknown code, a crash or a failed start.
    for (const runner::RunOutcome& failed : {exited(3), exited(6), killed, not_started})
        EXPECT_EQ(ejudgeStatus(std::nullopt, failed), ejudgeCheckFailed);
    // What the valuer reads for each verdict: ejudge's codes, 0 for a passed test.
    const std::pair<Verdict, int> statuses[] = {
        {Verdict::OK, 0}, {Verdict::WA, 5}, {Verdict::PE, 4}, {Verdict::TL, 3}, {Verdict::RE, 2}};
    for (const auto& [verdict, status] : statuses) EXPECT_EQ(valuerStatus(verdict), status);
}

// Every object that the cross-reference table lists starts at its offset, the table itself where
// startxref says, and each stream is as long as its /Length.
void expectSoundPdf(const std::string& pdf) {
    // A failed ASSERT leaves this function only, and the calling test goes on. The steps below
    // depend on each other: each offset is checked before anything is read from it.
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    ASSERT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    // Searched from the end, because the trailer that counts is the last one. The number starts
    // after the 10 characters of the keyword and its line end.
    const size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    // Read from just behind the keyword: first the number of the first object and the count of
    // entries, then one line for each entry.
    std::istringstream table(pdf.substr(xref + 5));
    int first = -1, count = 0;
    table >> first >> count;
    ASSERT_EQ(first, 0);
    ASSERT_GT(count, 1);
    std::string line;
    // Reading the two numbers leaves the rest of their line in the stream, so the first getline
    // clears it and the second reads entry 0. That entry is the head of the list of free objects
    // and belongs to no object in the file.
    std::getline(table, line);
    std::getline(table, line);
    EXPECT_EQ(line, "0000000000 65535 f ");
    for (int object = 1; object < count; ++object) {
        ASSERT_TRUE(std::getline(table, line));
        ASSERT_EQ(line.size(), 19u) << line;  // 20 bytes with the line end
        // An entry begins with the offset as ten digits, and the object's own header must stand
        // exactly there. One byte added or lost earlier in the file shifts the objects behind it
        // and is caught here.
        const size_t offset = std::stoul(line.substr(0, 10));
        const std::string head = std::to_string(object) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << object;
    }
    std::smatch stream;
    const std::string text = pdf;
    // The length is taken from the dictionary that stands right before the stream's data, so both
    // numbers come from the file itself.
    ASSERT_TRUE(std::regex_search(text, stream, std::regex("/Length ([0-9]+) >>\nstream\n")));
    const size_t length = std::stoul(stream[1]);
    // The match ends with the line end after the stream keyword, so its end is the first byte of
    // data. The closing keyword must follow after exactly the stated length.
    const size_t data = static_cast<size_t>(stream.position(0) + stream.length(0));
    EXPECT_EQ(pdf.compare(data + length, 9, "endstream"), 0);
    EXPECT_NE(pdf.find("/Count 1 >>"), std::string::npos);
}

TEST(Export, OnePagePdfIsSoundAndRefusesWhatDoesNotFit) {
    // The letter i is narrow. A word as long in a wide letter would not fit a line at all, as the
    // 60 letters W below show.
    const std::string word(100, 'i');  // two of them fill a line, three do not fit
    const std::string words = word + " " + word + " " + word + " " + word;
    const std::string pdf = onePagePdf({{PdfLine::title, "A (title)"},
                                        {PdfLine::heading, "Input"},
                                        {PdfLine::paragraph, words},
                                        {PdfLine::paragraph, ""},
                                        {PdfLine::code, "back\\slash"}});
    expectSoundPdf(pdf);
    // Parentheses delimit a string in a PDF and the backslash escapes, so each of them in the text
    // has to get a backslash of its own.
    EXPECT_NE(pdf.find("(A \\(title\\)) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("(back\\\\slash) Tj"), std::string::npos);
    // Two words share the first line and the next text object follows at once, which shows that
    // the break falls after the second word and that no blank is left at the line's end.
    EXPECT_NE(pdf.find("Td (" + word + " " + word + ") Tj ET\nBT /F1 10.50 Tf 56.00"),
              std::string::npos);
    // What cannot be set is refused instead of being cut off: one word wider than the line, a code
    // line that is too long, since code is not wrapped, a character outside ASCII, and more lines
    // than a page holds.
    EXPECT_THROW(onePagePdf({{PdfLine::paragraph, std::string(60, 'W')}}), PdfError);
    EXPECT_THROW(onePagePdf({{PdfLine::code, std::string(120, 'x')}}), PdfError);
    EXPECT_THROW(onePagePdf({{PdfLine::paragraph, "caf\xC3\xA9"}}), PdfError);
    EXPECT_THROW(onePagePdf(std::vector<PdfLine>(80, {PdfLine::code, "0"})), PdfError);
}

TEST(Export, StatementSourceBecomesLines) {
    // The first line is the title. Lines that follow each other are joined with a blank, so "one"
    // and "two" become one paragraph, and the empty line after them becomes an empty paragraph.
    // Four blanks of indent mark code and are taken off. A name in braces is replaced by the lines
    // given for it, here two code lines whose CR LF ends are gone.
    const std::vector<PdfLine> lines =
        statementLines("Title\n## Head\none\ntwo\n\nthree\n    code\n{block}\n",
                       {{"block", codeLines("5\r\n1 2\r\n")}});
    const std::vector<std::pair<PdfLine::Style, std::string>> expected = {
        {PdfLine::title, "Title"}, {PdfLine::heading, "Head"},    {PdfLine::paragraph, "one two"},
        {PdfLine::paragraph, ""},  {PdfLine::paragraph, "three"}, {PdfLine::code, "code"},
        {PdfLine::code, "5"},      {PdfLine::code, "1 2"}};
    // Asserted first, because the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].style, expected[i].first) << i;
        EXPECT_EQ(lines[i].text, expected[i].second) << i;
    }
    // A name with no lines given for it is an error, so it cannot end up in the printed statement
    // as it stands.
    EXPECT_THROW(statementLines("Title\n{missing}\n", {}), ExportError);

    // A copy, since the gate of the last group is changed further down and the problem's own
    // groups are shared by the tests.
    std::vector<ProblemGroup> groups = segments_problem::groups();
    const std::vector<PdfLine> scoring = scoringLines(groups);
    // One line for each group. The last one can speak of "the other tests" and of 60 points
    // because its gate covers both groups that are worth points, 30 and 30.
    ASSERT_EQ(scoring.size(), 4u);
    EXPECT_EQ(scoring[0].text, "Test 1: no points.");
    EXPECT_EQ(scoring[1].text, "Tests 2-11: 30 points when all of them pass.");
    EXPECT_EQ(
        scoring[3].text,
        "Tests 28-35: 5 points for each test that passes, counted only once the other tests have "
        "earned 60 points.");
    // Behind some of the other groups only: they are named.
    groups[3].require_pass = {1};
    // The gate is now group 1 alone, which is tests 2 to 11, so the sum of the other groups'
    // points would no longer describe it.
    EXPECT_EQ(scoringLines(groups)[3].text,
              "Tests 28-35: 5 points for each test that passes, counted only once every test of "
              "tests 2-11 passes.");
}

// One small test with its right answer, "0 0 1 3 0" in content. It stands in for all 35 tests, so
// an output written for one of them can be judged against any other.
const std::string& kTest = segtest::kExampleTest;
const std::string& kReference = segtest::kExampleReference;
constexpr int kTests = 35;

// Pads to three digits, so 7 gives "007", the same names as the patterns %03d.dat and %03d.ans in
// ejudge's configuration.
std::string testName(int test) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", test);
    return name;
}

// A package's tests folder: the example as every test.
ExportSettings settingsForSmallPackage() {
    // Each call makes its own tests folder, so a test may overwrite files in it, as one does with
    // a jury answer. The names, groups and file names come from the real problem, the checkers and
    // the valuer from the build, and the limits are set here.
    ExportSettings settings;
    settings.tests_dir = harness::makeTempDir();
    for (int test = 1; test <= kTests; ++test) {
        harness::writeFile(settings.tests_dir / (testName(test) + ".dat"), kTest);
        harness::writeFile(settings.tests_dir / (testName(test) + ".ans"), kReference);
    }
    const package_build::Problem& problem = segments_problem::problem();
    settings.short_name = problem.short_name;
    settings.title = problem.name;
    settings.io = problem.io;
    settings.groups = problem.groups;
    settings.public_tests = {1};
    settings.checker_ejudge = harness::bin("checker_ejudge");
    settings.checker_cms = harness::bin("checker_cms");
    settings.valuer = harness::bin("valuer");
    settings.statement = std::string(SOURCE_DIR) + "/problem/statement.txt";
    settings.tests = kTests;
    settings.limits.cpu_seconds = 1;
    settings.limits.wall_seconds = 8;
    settings.limits.memory_bytes = uint64_t{256} << 20;
    settings.limits.file_bytes = uint64_t{64} << 20;
    return settings;
}

// Asks whether this process may execute the path. A directory can pass as well, so a caller that
// walks a tree has to check for regular files itself.
bool isExecutable(const fs::path& path) { return access(path.c_str(), X_OK) == 0; }

TEST(Export, WritesBothFoldersInPlaceOfOldOnes) {
    const ExportSettings settings = settingsForSmallPackage();
    const fs::path out = harness::makeTempDir();
    // Put there before the export, so that their absence afterwards shows that old folders are
    // replaced and not merged with the new files.
    fs::create_directories(out / "ejudge" / "stale");
    fs::create_directories(out / "cms" / "segments" / "stale");
    const Exports exports = writeExports(out, settings);

    EXPECT_FALSE(fs::exists(out / "ejudge" / "stale"));
    EXPECT_FALSE(fs::exists(out / "cms" / "segments" / "stale"));
    const fs::path problem = out / "ejudge" / "problems" / "segments";
    EXPECT_EQ(exports.ejudge_problem, problem);
    EXPECT_EQ(harness::readFile(problem / "tests" / "001.dat"), kTest);
    EXPECT_EQ(harness::readFile(problem / "tests" / "035.ans"), kReference);
    // The test after the last one must be missing; otherwise the export would hold more tests than
    // the settings say.
    EXPECT_FALSE(fs::exists(problem / "tests" / "036.dat"));
    EXPECT_TRUE(isExecutable(problem / "checker") && isExecutable(problem / "valuer"));
    EXPECT_EQ(harness::readFile(problem / "checker"),
              harness::readFile(harness::bin("checker_ejudge")));
    // The written file is compared with the function's own result, whose content has a test of its
    // own above.
    EXPECT_EQ(harness::readFile(out / "ejudge" / "serve.cfg.problem"),
              serveCfgProblem(settings.limits, "segments", settings.io));

    const fs::path task = out / "cms" / "segments";
    // CMS counts its files from 0: test 1 becomes input0.txt and test 35 output34.txt, so
    // input35.txt would be one too many.
    EXPECT_EQ(harness::readFile(task / "input" / "input0.txt"), kTest);
    EXPECT_EQ(harness::readFile(task / "output" / "output34.txt"), kReference);
    EXPECT_FALSE(fs::exists(task / "input" / "input35.txt"));
    EXPECT_TRUE(isExecutable(task / "check" / "checker"));
    // The two systems get different checker programs under the same name. Comparing the bytes
    // shows that they were not swapped.
    EXPECT_EQ(harness::readFile(task / "check" / "checker"),
              harness::readFile(harness::bin("checker_cms")));
    EXPECT_EQ(exports.groups, groupMinOf(settings.groups));
    const std::string pdf = harness::readFile(task / "statement" / "statement.pdf");
    expectSoundPdf(pdf);
    // The example and the limits are the package's own.
    EXPECT_NE(pdf.find("(1 10) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("1 s of CPU time per test, 256 MiB of memory.) Tj"), std::string::npos);
    // The name with .new must not be left over beside the finished task folder.
    EXPECT_TRUE(fs::is_empty(out / "cms") == false && !fs::exists(out / "cms" / ".segments.new"));
}

// Whether an ELF program needs no program interpreter (the dynamic loader) and no libraries.
bool isStatic(const fs::path& program) {
    // The file is read as bytes and not run. A file too short for the header is no ELF program,
    // and this is tested before the header is copied out.
    const std::string image = harness::readFile(program);
    Elf64_Ehdr header;
    if (image.size() < sizeof header) return false;
    std::memcpy(&header, image.data(), sizeof header);
    // Besides the magic number and the 64-bit class, the whole table of program headers must lie
    // inside the file, since the loop below copies from it without further checks.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phoff + size_t{header.e_phnum} * sizeof(Elf64_Phdr) > image.size())
        return false;
    int loads = 0;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        // An interpreter entry names the dynamic loader, and a dynamic section carries what a
        // loader needs. Either one rules a program out, so a static position-independent program,
        // which has the second without the first, does not count as static here.
        if (segment.p_type == PT_INTERP || segment.p_type == PT_DYNAMIC) return false;
        loads += segment.p_type == PT_LOAD;
    }
    // Without a loadable segment there is nothing to run, so an object file, for instance, is not
    // taken for a static program.
    return loads > 0;
}

// The contest systems run the exported programs on machines of their own: CMS in a sandbox that
// holds none of this machine's libraries, ejudge on whatever C library the machine has. So every
// one is static; a sanitizer build cannot link statically and leaves the ejudge ones dynamic.
TEST(Export, EveryExportedProgramIsStatic) {
    const fs::path out = harness::makeTempDir();
    const Exports exports = writeExports(out, settingsForSmallPackage());
#if defined(__SANITIZE_ADDRESS__)
    // The compiler defines the macro when it builds with the address sanitizer.
    const bool sanitized = true;
#else
    const bool sanitized = false;
#endif
    // The CMS checker has to be static in every build, a sanitizer build included; for the two
    // ejudge programs it depends on the build.
    const std::pair<fs::path, bool> programs[] = {
        {exports.cmsChecker(), true},
        {exports.ejudgeChecker(), !sanitized},
        {exports.ejudgeValuer(), !sanitized},
    };
    for (const auto& [program, must_be_static] : programs) {
        ASSERT_TRUE(isExecutable(program)) << program;
        if (must_be_static) {
            EXPECT_TRUE(isStatic(program)) << program;
        }
    }
    // Every exported program is in the list.
    size_t count = 0;
    // Walks both exported folders and counts the executable files. A program added to an export
    // but not to the list above makes the count differ, so it cannot miss the check for static
    // linking unnoticed.
    for (const fs::path& root : {exports.ejudge, exports.cms})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            count += entry.is_regular_file() && isExecutable(entry.path());
    EXPECT_EQ(count, std::size(programs));
}

TEST(Export, EachSystemJudgesAndScoresThroughTheExportedPrograms) {
    const ExportSettings settings = settingsForSmallPackage();
    const fs::path out = harness::makeTempDir();
    const Exports exports = writeExports(out, settings);
    auto test = [&](int number, const char* extension) {
        return settings.tests_dir / (testName(number) + extension);
    };
    // These limits are for the checker and the valuer, apart from those that the settings give a
    // solver.
    runner::Limits checker_limits;
    checker_limits.cpu_seconds = 30;
    checker_limits.wall_seconds = 60;

    // An output without a value means that the solver left no file. A run without a verdict means
    // that it ended well and the checker decides.
    struct Case {
        const char* name;
        std::optional<std::string> output;
        std::optional<package_build::Verdict> run;
        EjudgeStatus ejudge;
        double cms;
    };
    // The last two cases hold the right answer and still get no points, because the verdict on the
    // run goes first. A missing file is a presentation error for ejudge and 0 points in CMS, not a
    // failed check.
    const Case cases[] = {
        {"right", "0 0 1 3 0", std::nullopt, ejudgeOK, 1},
        {"wrong", "0 0 2 1 0", std::nullopt, ejudgeWrongAnswer, 0},
        {"malformed", "0 0 x", std::nullopt, ejudgePresentationError, 0},
        {"missing", std::nullopt, std::nullopt, ejudgePresentationError, 0},
        {"over the time limit", kReference, package_build::Verdict::TL, ejudgeTimeLimit, 0},
        {"crashed", kReference, package_build::Verdict::RE, ejudgeRunTimeError, 0},
    };
    for (const Case& c : cases) {
        // A folder for each case, so that the missing output is really missing and not the file of
        // the case before.
        const fs::path folder = harness::makeTempDir();
        if (c.output) harness::writeFile(folder / "segments.out", *c.output);
        ExportJudgement j =
            judgeForExports(exports, test(7, ".dat"), test(7, ".ans"), c.run,
                            folder / "segments.out", folder, checker_limits, kRunner);
        EXPECT_EQ(j.ejudge, c.ejudge) << c.name;
        EXPECT_EQ(j.cms, c.cms) << c.name;
        // A score of 0 is a proper outcome in CMS. It has to be told apart from a checker that
        // failed, which the later cases set off.
        EXPECT_FALSE(j.cms_failed) << c.name;
    }
    const fs::path folder = harness::makeTempDir();
    harness::writeFile(folder / "segments.out", "0 0 2 1 0");
    ExportJudgement wrong =
        judgeForExports(exports, test(7, ".dat"), test(7, ".ans"), std::nullopt,
                        folder / "segments.out", folder, checker_limits, kRunner);
    // The output gives 1 for segment 4, which does contain it, but segment 3 lies between the two.
    // The checker's reason must arrive in CMS word for word.
    EXPECT_EQ(wrong.cms_message,
              "segment 4 (3, 4): answer 1 (1, 10) is not minimal: segment 3 (3, 5) lies between");

    // A wrong jury answer fails both checks, whatever the output.
    harness::writeFile(settings.tests_dir / "009.ans", "0 0 0 3 0");
    // The output is the right one, and the jury's third answer was changed from 1 to 0. The
    // changed file is in this test's own folder.
    harness::writeFile(folder / "segments.out", kReference);
    ExportJudgement jury =
        judgeForExports(exports, test(9, ".dat"), test(9, ".ans"), std::nullopt,
                        folder / "segments.out", folder, checker_limits, kRunner);
    EXPECT_EQ(jury.ejudge, ejudgeCheckFailed);
    EXPECT_TRUE(jury.cms_failed);
    EXPECT_EQ(jury.cms, 0);

    // A CMS checker whose message CMS refuses gets no outcome there, whatever its score says.
    harness::writeFile(exports.cmsChecker(), "#!/bin/sh\necho 1.0; printf '90\\302\\260\\n' >&2\n");
    // The checker was just replaced by a script that gives the full score and writes the bytes C2
    // B0, a degree sign, in its message. From here on the export has no real checker, so this
    // comes after the cases that need one; the scoring below starts from finished judgements.
    ExportJudgement refused =
        judgeForExports(exports, test(7, ".dat"), test(7, ".ans"), std::nullopt,
                        folder / "segments.out", folder, checker_limits, kRunner);
    EXPECT_TRUE(refused.cms_failed);
    EXPECT_EQ(refused.cms, 0);
    EXPECT_EQ(refused.cms_message,
              "CMS refuses the message: invalid character in the message: 0xb0");

    // Scores: everything passed, then test 12 lost (group 3 and the gate), then test 30 lost.
    ExportJudgement passed, failed;
    // Judgements made by hand, with just the two fields that the scoring here depends on.
    failed.ejudge = ejudgeWrongAnswer;
    failed.cms = 0;
    passed.ejudge = ejudgeOK;
    passed.cms = 1;
    std::vector<ExportJudgement> tests(kTests, passed);
    const fs::path scratch = harness::makeTempDir();
    // Each call gets a scratch folder of its own. ejudge's total comes from running the exported
    // valuer, CMS's from the exported groups, and both must agree at each step.
    EXPECT_EQ(ejudgeScore(exports, tests, scratch / "a", checker_limits, kRunner), 100);
    EXPECT_DOUBLE_EQ(cmsScore(exports, tests), 100);
    // Index 29 is test 30, a gated test worth 5 points, so 95 remain.
    tests[29] = failed;
    EXPECT_EQ(ejudgeScore(exports, tests, scratch / "b", checker_limits, kRunner), 95);
    EXPECT_DOUBLE_EQ(cmsScore(exports, tests), 95);
    // Index 11 is test 12, and test 30 stays failed. Its group loses 30 points and the gate
    // closes, which takes all 40 of the gated tests, so only the 30 of tests 2 to 11 are left. The
    // time-out shows that any status but a pass breaks the group.
    tests[11].ejudge = ejudgeTimeLimit;
    tests[11].cms = 0;
    EXPECT_EQ(ejudgeScore(exports, tests, scratch / "c", checker_limits, kRunner), 30);
    EXPECT_DOUBLE_EQ(cmsScore(exports, tests), 30);
}

TEST(Export, ValuerProgramFailuresAreErrors) {
    runner::Limits limits;
    limits.wall_seconds = 30;
    const fs::path scratch = fs::path(harness::makeTempDir()) / "v";
    const std::string bin = harness::makeTempDir();
    // One script ends well but prints something other than a bare number, the other prints nothing
    // and ends with an error code. Each must be an error and not a score of 0 or 100.
    harness::writeFile(bin + "/talks", "#!/bin/sh\necho 'score: 100'\n");
    harness::writeFile(bin + "/fails", "#!/bin/sh\nexit 43\n");
    // Without the permission to execute, both would fail for that reason alone and the test would
    // prove nothing about their output or exit code.
    for (const char* name : {"talks", "fails"}) chmod((bin + "/" + name).c_str(), 0755);
    EXPECT_THROW(runValuerProgram(bin + "/talks", {}, {0, 0}, scratch, limits, kRunner),
                 ExportError);
    EXPECT_THROW(runValuerProgram(bin + "/fails", {}, {0, 0}, scratch, limits, kRunner),
                 ExportError);
    // No such program was written, so this one fails at the start.
    EXPECT_THROW(runValuerProgram(bin + "/none", {}, {0, 0}, scratch, limits, kRunner),
                 ExportError);
    // The real valuer under the same limits and scratch folder shows that the errors above come
    // from the programs. A status of 0 is a passed test, so 35 of them give the full score.
    EXPECT_EQ(runValuerProgram(harness::bin("valuer"), {"x", "y"}, std::vector<int>(35, 0), scratch,
                               limits, kRunner),
              100);
}

}  // namespace
