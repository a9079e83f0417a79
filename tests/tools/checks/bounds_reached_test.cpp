// The bounds check: the bounds files read back (and refused when broken), the warnings for
// bounds no test reaches, and the record that a real validator writes, read and checked.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/tools/checks/check_support.h"
#include "tools/checks/bounds_reached.h"
#include "tools/report/report.h"

using namespace package_build;
using check_support::whats;

namespace {

std::string file(const std::string& lines) { return "korvex-bounds 1\n" + lines + "end\n"; }

// Builds a read whose bounds were the same each time, so the lowest and highest form of each bound
// are equal; a test that needs a varying bound changes one of them afterwards. The reached flags
// are taken as given and not worked out from the values, so callers must keep them in step. The
// kind is left at its default, which the checks below report as int.
ReadBounds integer(const std::string& name, long long smallest, long long largest, long long lower,
                   long long upper, bool lower_reached, bool upper_reached, long long count = 1) {
    ReadBounds read;
    read.name = name;
    read.count = count;
    read.smallest = smallest;
    read.largest = largest;
    read.lowest_lower = read.highest_lower = lower;
    read.lowest_upper = read.highest_upper = upper;
    read.lower_reached = lower_reached;
    read.upper_reached = upper_reached;
    return read;
}

TEST(BoundsReached, ReadsEveryFieldOfAFile) {
    // The fields are kind, name, count, smallest, largest, lowest and highest lower bound, lowest
    // and highest upper bound, then the two reached flags. In the first record n was read 3 times
    // with values from 1 to 99000 under bounds 1 and 100000, and only the lower one was reached.
    const std::vector<ReadBounds> reads = parseBoundsFile(
        file("int n 3 1 99000 1 1 100000 100000 1 0\n"
             "int r 2 -5 8 -999999999 4 1000000000 1000000000 1 0\n"
             "real p 2 0.10000000000000001 inf 0 0 -inf inf 0 1\n"
             "int a%20b%25%C3%A9 1 -9223372036854775808 -9223372036854775808 "
             "-9223372036854775808 -9223372036854775808 9223372036854775807 9223372036854775807 "
             "1 0\n"),
        "t.txt");
    // An ASSERT, because the lines below index the four records.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[0].name, "n");
    EXPECT_FALSE(reads[0].real);
    EXPECT_EQ(reads[0].count, 3);
    EXPECT_EQ(reads[0].smallest, BoundValue(1LL));
    EXPECT_EQ(reads[0].largest, BoundValue(99000LL));
    EXPECT_EQ(reads[0].highest_upper, BoundValue(100000LL));
    EXPECT_TRUE(reads[0].lower_reached);
    EXPECT_FALSE(reads[0].upper_reached);
    // The lower bound of r varied from -999999999 to 4. Its smallest value, -5, is not the lowest
    // bound, yet the record with the lower flag set is accepted: the flag speaks of single reads,
    // not of the overall extremes.
    EXPECT_EQ(reads[1].lowest_lower, BoundValue(-999999999LL));
    EXPECT_EQ(reads[1].highest_lower, BoundValue(4LL));
    EXPECT_TRUE(reads[2].real);
    // Seventeen significant digits are enough to bring a double back exactly, so this compares
    // equal to 0.1 without a tolerance.
    EXPECT_EQ(reads[2].smallest, BoundValue(0.1));
    EXPECT_EQ(reads[2].largest, BoundValue(std::numeric_limits<double>::infinity()));
    // The lowest upper bound may lie below the smallest value: only the lowest lower and the
    // highest upper bound limit the values.
    EXPECT_EQ(reads[2].lowest_upper, BoundValue(-std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(reads[2].upper_reached);
    // Blanks separate fields, so a blank inside a name is written as %20 and the percent sign
    // itself as %25. %C3%A9 gives two bytes, which are kept as they are.
    EXPECT_EQ(reads[3].name, "a b%\xC3\xA9");
    EXPECT_EQ(reads[3].smallest, BoundValue(std::numeric_limits<long long>::min()));
    // A header followed directly by the closing line is a complete file with no reads, not an
    // error.
    EXPECT_EQ(parseBoundsFile(file(""), "t.txt").size(), 0u);
}

TEST(BoundsReached, RefusesABrokenFileNamingTheLine) {
    // A valid record, so that where it appears the refusal must come from what surrounds it.
    const std::string good = "int n 1 5 5 1 1 10 10 0 0\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "t.txt: line 1: expected \"korvex-bounds 1\", the first line of a bounds file"},
        {"korvex-bounds 2\nend\n",
         "t.txt: line 1: expected \"korvex-bounds 1\", the first line of a bounds file"},
        {"korvex-bounds 1\n" + good, "t.txt: incomplete: it does not end with the line \"end\""},
        {"korvex-bounds 1\n" + good + "end",
         "t.txt: incomplete: it does not end with the line \"end\""},
        {"korvex-bounds 1\nend\n" + good, "t.txt: line 2: nothing may follow \"end\""},
        {file("int n 1 5 5 1 1 10 10 0\n"),
         "t.txt: line 2: expected 11 fields separated by one blank (kind, name, count, smallest, "
         "largest, lowest and highest lower bound, lowest and highest upper bound, lower and "
         "upper reached), found 10"},
        {file("int n 1 5 5 1 1 10  10 0 0\n"),
         "t.txt: line 2: expected 11 fields separated by one blank (kind, name, count, smallest, "
         "largest, lowest and highest lower bound, lowest and highest upper bound, lower and "
         "upper reached), found 12"},
        {file("long n 1 5 5 1 1 10 10 0 0\n"),
         "t.txt: line 2: expected the kind int or real, found \"long\""},
        {file("int n%4 1 5 5 1 1 10 10 0 0\n"),
         "t.txt: line 2: expected a name of bytes '!' to '~' with %XX for others, found \"n%4\""},
        {file("int n%G0 1 5 5 1 1 10 10 0 0\n"),
         "t.txt: line 2: expected a name of bytes '!' to '~' with %XX for others, found "
         "\"n%G0\""},
        {file("int n\xC3\xA9 1 5 5 1 1 10 10 0 0\n"),
         "t.txt: line 2: expected a name of bytes '!' to '~' with %XX for others, found "
         "\"n\xC3\xA9\""},
        {file("int n 0 5 5 1 1 10 10 0 0\n"),
         "t.txt: line 2: expected a count of at least 1, found \"0\""},
        {file("int n 1 5.0 5 1 1 10 10 0 0\n"),
         "t.txt: line 2: expected an integer for the smallest value, found \"5.0\""},
        {file("int n 1 5 5 1 1 10 99999999999999999999 0 0\n"),
         "t.txt: line 2: expected an integer for the highest upper bound, found "
         "\"99999999999999999999\""},
        {file("real p 1 0.5 0.5 0 0 x 1 0 0\n"),
         "t.txt: line 2: expected a real for the lowest upper bound, found \"x\""},
        {file("int n 1 5 5 1 1 10 10 0 2\n"),
         "t.txt: line 2: expected 0 or 1 for whether the upper bound is reached, found \"2\""},
        {file("int n 1 6 5 1 1 10 10 0 0\n"),
         "t.txt: line 2: the values and bounds of n do not fit together (lowest lower <= smallest "
         "<= largest <= highest upper)"},
        {file("int n 1 5 11 1 1 10 10 0 0\n"),
         "t.txt: line 2: the values and bounds of n do not fit together (lowest lower <= smallest "
         "<= largest <= highest upper)"},
        {file(good + "real n 1 5 5 1 1 10 10 0 0\n" + good),
         "t.txt: line 4: int n is listed twice"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(bytes);
        try {
            parseBoundsFile(bytes, "t.txt");
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const BoundsFileError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(BoundsReached, AMissingFileIsTheTestsError) {
    // The folder is new and nothing writes none.txt into it, so the path cannot be read.
    const std::string path = harness::makeTempDir() + "/none.txt";
    EXPECT_THROW(readBoundsFile(path), BoundsFileError);
    // readBoundsFile throws, but testBounds keeps the same failure in the result, so one
    // unreadable record does not prevent the other tests from being checked.
    const TestBounds bounds = testBounds(7, path);
    EXPECT_EQ(bounds.test, 7);
    EXPECT_TRUE(bounds.missing);
    EXPECT_EQ(bounds.error,
              path +
                  ": cannot be read (the validator wrote no record: a korvex validator writes one "
                  "where it registers with registerValidation(argc, argv))");
    // The check turns the stored error into a problem with the test number in front. Unlike an
    // unreached bound, which is a warning, this makes the check fail.
    const CheckResult result = checkBoundsReached({bounds});
    EXPECT_EQ(whats(result.problems),
              std::vector<std::string>{
                  "test 7: " + path +
                  ": cannot be read (the validator wrote no record: a korvex validator writes one "
                  "where it registers with registerValidation(argc, argv))"});
    EXPECT_FALSE(result.passed());
}

TEST(BoundsReached, WarnsOfEveryBoundNoTestReaches) {
    // The smallest value is one above the lowest lower bound, so the bound is missed as narrowly
    // as an integer can miss it.
    ReadBounds r = integer("r", -999999998, 7, -999999999, 1000000000, false, false, 4);
    r.highest_lower = 5;  // read as readInt(l + 1, ...)
    ReadBounds p;
    p.name = "p";
    p.real = true;
    p.count = 2;
    p.smallest = 0.25;
    p.largest = 0.75;
    p.lowest_lower = p.highest_lower = 0.0;
    p.lowest_upper = p.highest_upper = 1.0;
    // Both flags are set while the extremes stay at 0.25 and 0.75. No warning is expected for this
    // name, which shows that the check goes by the flags and not by comparing values with bounds.
    ReadBounds x_real = p;
    x_real.name = "x";
    x_real.upper_reached = x_real.lower_reached = true;
    // The same read with a fixed lower bound. Merged with r, the name must still be reported with
    // the full range from -999999999 to 5.
    ReadBounds flat_r = r;
    flat_r.highest_lower = flat_r.lowest_lower;

    struct Case {
        const char* title;
        std::vector<TestBounds> tests;
        std::vector<std::string> warnings;
        std::string summary;
    };
    // A bound counts as reached if one test reaches it, so two tests can cover one end each. When
    // several tests share an extreme, the first is named. Each pair of kind and name adds two
    // bounds: int x, real x and k make 6, of which 4 are reached. The kind is added to a warning
    // only where a name occurs under both kinds, as in "x (int)".
    const std::vector<Case> cases = {
        {"the example: n's upper bound missed",
         {{3, {integer("n", 1, 500, 1, 100000, true, false)}, ""},
          {12, {integer("n", 7, 99000, 1, 100000, false, false)}, ""}},
         {"n: no test reaches the upper bound 100000; the largest n is 99000, in test 12"},
         "1 of 2 bounds reached, 1 name read in 2 of 2 tests"},
        {"each bound reached by another test",
         {{1, {integer("n", 1, 5, 1, 100000, true, false)}, ""},
          {2, {integer("n", 100000, 100000, 1, 100000, false, true)}, ""}},
         {},
         "2 of 2 bounds reached, 1 name read in 2 of 2 tests"},
        {"a bound that changes from read to read, and a fixed one; the first test with an extreme",
         {{1, {r}, ""}, {2, {r}, ""}, {3, {flat_r}, ""}},
         {"r: no test reaches its lower bound, which ranges from -999999999 to 5; the smallest r "
          "is -999999998, in test 1",
          "r: no test reaches the upper bound 1000000000; the largest r is 7, in test 1"},
         "0 of 2 bounds reached, 1 name read in 3 of 3 tests"},
        {"reals",
         {{1, {p}, ""}},
         {"p: no test reaches the lower bound 0; the smallest p is 0.25, in test 1",
          "p: no test reaches the upper bound 1; the largest p is 0.75, in test 1"},
         "0 of 2 bounds reached, 1 name read in 1 of 1 tests"},
        {"one name of two kinds, and a name that only some tests read",
         {{1, {integer("x", 2, 2, 1, 3, false, false)}, ""},
          {2, {x_real, integer("k", 1, 9, 1, 9, true, true)}, ""}},
         {"x (int): no test reaches the lower bound 1; the smallest x is 2, in test 1",
          "x (int): no test reaches the upper bound 3; the largest x is 2, in test 1"},
         "4 of 6 bounds reached, 3 names read in 2 of 2 tests"},
        {"no named reads at all",
         {{1, {}, ""}, {2, {}, ""}},
         {"the validator recorded no named reads in any test: name its range-checked reads, as "
          "in readInt(1, 100000, \"n\"), to have their bounds checked"},
         "0 of 0 bounds reached, 0 names read in 2 of 2 tests"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const CheckResult result = checkBoundsReached(c.tests);
        EXPECT_EQ(result.key, "bounds_reached");
        EXPECT_EQ(whats(result.warnings), c.warnings);
        // Unreached bounds must stay warnings; none of these tables may yield a problem.
        EXPECT_TRUE(result.problems.empty());
        EXPECT_EQ(result.summary, c.summary);
    }
}

TEST(BoundsReached, ReportsEachNameAsARecord) {
    // A real read once, with value and lower bound both 1.5 and no finite upper bound.
    ReadBounds w;
    w.name = "w";
    w.real = true;
    w.count = 1;
    w.smallest = w.largest = w.lowest_lower = w.highest_lower = 1.5;
    w.lowest_upper = w.highest_upper = std::numeric_limits<double>::infinity();
    w.lower_reached = true;
    // n is read in tests 4 and 5, w in test 4 alone. Test 6 brings only an error, which must
    // become a problem without disturbing the records of the other two.
    const CheckResult result =
        checkBoundsReached({{4, {integer("n", 1, 5, 1, 10, true, false, 2), w}, ""},
                            {5, {integer("n", 3, 10, 1, 10, false, true, 3)}, ""},
                            {6, {}, "t6: incomplete: it does not end with the line \"end\""}});
    EXPECT_EQ(whats(result.problems),
              std::vector<std::string>{"test 6: t6: incomplete: it does not end with the line "
                                       "\"end\""});
    // Counts add up over the tests, 2 + 3 = 5 for n, and each extreme carries the test it came
    // from. The tests list inside a bound names those that reached it, so it is empty for the
    // upper bound of w. JSON has no number for infinity, so that bound is written as the string
    // "inf".
    const Json expected = Json::parse(R"({"names": [
        {"name": "n", "kind": "int", "values": 5, "tests": [4, 5], "smallest": 1,
         "smallest_test": 4, "largest": 10, "largest_test": 5,
         "lower_bound": {"lowest": 1, "highest": 1, "tests": [4]},
         "upper_bound": {"lowest": 10, "highest": 10, "tests": [5]}},
        {"name": "w", "kind": "real", "values": 1, "tests": [4], "smallest": 1.5,
         "smallest_test": 4, "largest": 1.5, "largest_test": 4,
         "lower_bound": {"lowest": 1.5, "highest": 1.5, "tests": [4]},
         "upper_bound": {"lowest": "inf", "highest": "inf", "tests": []}}]})");
    EXPECT_EQ(result.details, expected);
    // The report section must carry the same records as the details, so a change to their shape
    // shows up in both.
    EXPECT_EQ(sectionOf(result).figures["names"], expected["names"]);
}

// The road-network validator, run with the option as the package build runs it, on tests that
// reach some of its bounds: what it writes is read back and checked.
TEST(BoundsReached, ChecksWhatAValidatorWrites) {
    // The first line of each input gives n and m. The third input has no roads, which reaches the
    // lower bound of m, and its n of 2 reaches that of n.
    const std::vector<std::string> inputs = {
        "3 1\r\n1 2 1000000000\r\n",
        "5 3\r\n1 4 3\r\n2 4 1\r\n4 1 7\r\n",
        "2 0\r\n",
    };
    std::vector<TestBounds> tests;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // A fresh folder for each run keeps one validator's record from being taken for another's.
        const std::string work = harness::makeTempDir();
        const harness::Result run =
            harness::run(ROAD_VALIDATOR, {"--bounds=" + work + "/bounds.txt"}, inputs[i], work);
        ASSERT_EQ(run.status, 0) << run.out;
        // Tests are numbered from 1, so the second input is the "test 2" of the warnings.
        tests.push_back(testBounds(int(i) + 1, work + "/bounds.txt"));
        ASSERT_EQ(tests.back().error, "");
    }
    const CheckResult result = checkBoundsReached(tests);
    EXPECT_TRUE(result.problems.empty());
    // The upper bound of road follows n: it is 3 in the first test and 5 in the second, where the
    // largest road is 4. Four names give 8 bounds, and the three warnings leave 5 reached.
    EXPECT_EQ(whats(result.warnings),
              (std::vector<std::string>{
                  "n: no test reaches the upper bound 100000; the largest n is 5, in test 2",
                  "m: no test reaches the upper bound 200000; the largest m is 3, in test 2",
                  "road: no test reaches its upper bound, which ranges from 3 to 5; the largest "
                  "road is 4, in test 2"}));
    EXPECT_EQ(result.summary, "5 of 8 bounds reached, 4 names read in 3 of 3 tests");
}

}  // namespace
