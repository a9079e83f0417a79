// The checktestdata interpreter: the language case by case (program, data -> verdict and the
// first line of the message), whole programs of the kind problem folders hold, a randomized
// check of the number formats against a regular-expression model, and the command line.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "checktestdata/checktestdata.h"
#include "tests/common/harness.h"

namespace {

using Verdict = ctd::CheckResult::Verdict;
// Short names keep the tables below readable. In them kInvalid marks data that breaks the rules of
// its program, while kError marks a program that is itself at fault, whatever the data holds.
constexpr Verdict kValid = Verdict::kValid;
constexpr Verdict kInvalid = Verdict::kInvalid;
constexpr Verdict kError = Verdict::kProgramError;

// SOURCE_DIR has to come from the build as a string literal. The path ends in a slash because
// WholePrograms appends bare file names to it.
const std::string kFixtures = std::string(SOURCE_DIR) + "/tests/checktestdata/fixtures/";

// One row of a table. It must stay an aggregate, since the rows are brace lists in this order:
// program, data, verdict, first line, and then true only where a row wants whitespace_ok.
struct Case {
    std::string program;
    std::string data;
    Verdict verdict;
    std::string first_line;  // of the message; empty for valid data
    bool whitespace_ok = false;
};

// Without a newline, find gives npos and substr returns the whole text, so one-line messages and
// the empty message of valid data pass through unchanged.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs each row through ctd::check on its own. The checks are EXPECT, not ASSERT, so one failing
// row doesn't hide the rows after it, and the program text is printed to tell which row failed.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Fresh options for each row, so whitespace_ok doesn't leak into the next one. The two
        // names keep their defaults, which is why expected messages start with "data:" or
        // "program:".
        ctd::CheckOptions options;
        options.whitespace_ok = c.whitespace_ok;
        ctd::CheckResult r = ctd::check(c.program, c.data, options);
        // PrintToString shows the data with its control characters escaped. Streamed raw, a
        // carriage return or a missing final newline would be invisible in the failure output.
        EXPECT_EQ(r.verdict, c.verdict)
            << c.program << "\non " << testing::PrintToString(c.data) << "\n"
            << r.message;
        // Compared whole, so the place, the wording and the punctuation of a first line are all
        // fixed here. Changing a message in the interpreter means changing its rows too.
        EXPECT_EQ(firstLine(r.message), c.first_line) << c.program;
    }
}

// Places are line:column, both counted from 1, and name the first byte that doesn't fit. In "-5  0
// 5" the separator takes the blank in column 3, so INT meets the second blank in column 4 and the
// message says 2:4.
TEST(Checktestdata, Whitespace) {
    // The first number sets how many the second line holds. The SPACE inside REP is read between
    // rounds only, so no blank is accepted before the newline.
    const std::string list = "INT(1, 10, n) NEWLINE REP(n, SPACE) INT(-5, 5) END NEWLINE";
    expectCases({
        {list, "3\n-5 0 5\n", kValid, ""},
        {list, "3\n-5  0 5\n", kInvalid, "data:2:4: expected an integer, found a space"},
        {list, "3\n-5 0 5", kInvalid, "data:2:7: expected a newline, found the end of the data"},
        {list, "3\n-5 0 5\n\n", kInvalid,
         "data:3:1: expected the end of the data, found a newline"},
        {list, "3\r\n-5 0 5\r\n", kInvalid,
         "data:1:2: expected a newline, found a carriage return"},
        {list, " 3\n-5 0\t5\n", kInvalid, "data:1:1: expected an integer, found a space"},
        // --whitespace-ok: runs of blanks for SPACE, blanks around line ends, CR LF
        {list, " 3 \n -5 \t0   5 \r\n", kValid, "", true},
        {list, "3\n-5 0 5\n\n", kInvalid, "data:3:1: expected the end of the data, found a newline",
         true},
        {list, "3\n-505\n", kInvalid, "data:2:1: integer -505 is out of range [-5, 5]", true},
        // blanks are greedy: the first SPACE takes both
        {"INT(1, 2) SPACE SPACE INT(1, 2)", "1  2", kInvalid,
         "data:1:4: expected a space or tab, found \"2\"", true},
        {"INT(1, 2) SPACE SPACE INT(1, 2)", "1  2", kValid, ""},
        {"EOF", "", kValid, ""},
        {"EOF NEWLINE", "", kInvalid, "data:1:1: expected a newline, found the end of the data"},
        // comments, also after code; a # in a string is no comment
        {"# a comment\nINT(0, 9) # the digit\nSTRING(\"#\") NEWLINE", "7#\n", kValid, ""},
    });
}

// An INT fails in one of two ways: the token is malformed, or it is well formed but out of range.
// When a valid integer is followed by other text, INT succeeds and the next command fails: "5.5"
// gives 5, then NEWLINE complains at column 2.
TEST(Checktestdata, Integers) {
    // Bounds far beyond 64 bits, so these rows need big integers. The row with 10^30 + 1 is one
    // above the upper bound, a difference that a double could not hold.
    const std::string big = "INT(-10^30, 10^30) NEWLINE";
    expectCases({
        {big, "0\n", kValid, ""},
        {big, "-123456789012345678901234567890\n", kValid, ""},
        {big, "007\n", kInvalid, "data:1:1: expected an integer, found \"007\" (a leading zero)"},
        {big, "-0\n", kInvalid, "data:1:1: expected an integer, found \"-0\" (a minus zero)"},
        {big, "+5\n", kInvalid, "data:1:1: expected an integer, found \"+5\""},
        {big, "-\n", kInvalid, "data:1:1: expected an integer, found \"-\""},
        {big, "5.5\n", kInvalid, "data:1:2: expected a newline, found \".5\""},
        {big, "1000000000000000000000000000001\n", kInvalid,
         "data:1:1: integer 1000000000000000000000000000001 is out of range "
         "[-1000000000000000000000000000000, 1000000000000000000000000000000]"},
        {"INT(1, 10)", "11", kInvalid, "data:1:1: integer 11 is out of range [1, 10]"},
        {"INT(1, 10)", "", kInvalid, "data:1:1: expected an integer, found the end of the data"},
        // bounds of either kind compare exactly; an integer read stays an integer
        {"INT(0, 1e2, n) REP(n) END", "100", kValid, ""},
        {"INT(0, 99.5)", "100", kInvalid, "data:1:1: integer 100 is out of range [0, 99.5]"},
        {"INT(0, \"9\")", "1", kError,
         "program:1:8: error: the upper bound of INT must be a "
         "number, not \"9\""},
    });
}

// Values are exact fractions, not doubles. With x = 0.4, x * 3 is exactly 1.2, where doubles would
// give slightly more. 1 / 2 divides two integers and gives 0, so 0.5 == 1 / 2 is false; that
// ASSERT reports column 4, just past the three bytes read.
TEST(Checktestdata, Floats) {
    const std::string any = "FLOAT(-1000, 1000) NEWLINE";
    // FLOATP takes the least and the greatest number of decimals after its bounds and counts them
    // before the exponent: "1.5e1" has one, though its value is 15. The last row shows that the
    // kind matters and not the value: a 1 read by FLOAT stays a float, so REP refuses it as a
    // count.
    expectCases({
        {any, "0.5\n", kValid, ""},
        {any, "-1.25e-3\n", kValid, ""},
        {any, "1E+2\n", kValid, ""},
        {any, "7\n", kValid, ""},
        {any, "0e0\n", kValid, ""},
        {any, "00.5\n", kInvalid, "data:1:1: expected a float, found \"00.5\" (a leading zero)"},
        {any, "-0.0\n", kInvalid, "data:1:1: expected a float, found \"-0.0\" (a minus zero)"},
        {any, "1.\n", kInvalid,
         "data:1:1: expected a float, found \"1.\" (no digit after the point)"},
        {any, ".5\n", kInvalid, "data:1:1: expected a float, found \".5\""},
        {any, "1e\n", kInvalid,
         "data:1:1: expected a float, found \"1e\" (no digit in the "
         "exponent)"},
        {any, "1e05\n", kInvalid,
         "data:1:1: expected a float, found \"1e05\" (a leading zero in the exponent)"},
        {any, "1e999999999\n", kInvalid,
         "data:1:1: expected a float, found \"1e999999999\" (an exponent beyond +-100000)"},
        {any, "1e-99999\n", kValid, ""},
        {any, "1000.0000000000000000001\n", kInvalid,
         "data:1:1: float 1000.0000000000000000001 is out of range [-1000, 1000]"},
        // exact: 0.1 is one tenth, in the data and in the program alike
        {"FLOAT(0, 0.1) NEWLINE", "0.1\n", kValid, ""},
        {"FLOAT(0, 0.1) NEWLINE", "1e-1\n", kValid, ""},
        {"FLOAT(0, 0.1) NEWLINE", "0.10000000000000000001\n", kInvalid,
         "data:1:1: float 0.10000000000000000001 is out of range [0, 0.1]"},
        {"FLOAT(0, 1, x) ASSERT(x * 3 == 1.2)", "0.4", kValid, ""},
        {"FLOAT(0, 1, x) ASSERT(x == 1 / 2)", "0.5", kInvalid,
         "data:1:4: ASSERT(x == 1 / 2) is false"},
        // notations: FIXED reads no exponent, SCIENTIFIC needs one
        {"FLOAT(0, 1e6, x, FIXED) NEWLINE", "1e5\n", kInvalid,
         "data:1:2: expected a newline, found \"e5\""},
        {"FLOAT(0, 1e6, x, SCIENTIFIC) NEWLINE", "1.5\n", kInvalid,
         "data:1:1: expected a float in scientific notation, found \"1.5\""},
        {"FLOAT(0, 1e6, x, SCIENTIFIC) NEWLINE", "15e-1\n", kValid, ""},
        // FLOATP: decimals counted after the point; one nonzero digit before it in scientific
        {"FLOATP(0, 10, 2, 2) NEWLINE", "1.50\n", kValid, ""},
        {"FLOATP(0, 10, 2, 2) NEWLINE", "1.5\n", kInvalid,
         "data:1:1: float \"1.5\" has 1 decimals, outside [2, 2]"},
        {"FLOATP(0, 100, 0, 2) NEWLINE", "1.5e1\n", kValid, ""},
        {"FLOATP(0, 100, 0, 2) NEWLINE", "15e0\n", kInvalid,
         "data:1:1: expected a float, found \"15e0\" (scientific notation needs one nonzero "
         "digit before the point)"},
        {"FLOATP(0, 100, 0, 2) NEWLINE", "0.5e1\n", kInvalid,
         "data:1:1: expected a float, found \"0.5e1\" (scientific notation needs one nonzero "
         "digit before the point)"},
        {"FLOATP(0, 10, -1, 2)", "1", kError,
         "program:1:15: error: the decimals of FLOATP must be non-negative integers, not -1"},
        {"FLOAT(0, 1, x) REP(x) END", "1", kError,
         "program:1:20: error: the count of REP must be an integer in [0, 4294967295], not 1"},
    });
}

// Most of these programs read nothing, so their data is empty and the verdict rests on ASSERT
// alone. Quotient and remainder must fit together: -7 / 2 is -3 and -7 % 2 is -1, and -3 * 2 - 1
// is -7 again. Reading ^ from the left makes 2^3^2 equal (2^3)^2 = 64, not 2^9 = 512.
TEST(Checktestdata, Expressions) {
    expectCases({
        // integer division and remainder truncate toward zero; floats are exact fractions
        {"SET(x = -7 / 2, y = -7 % 2) ASSERT(x == -3 && y == -1)", "", kValid, ""},
        {"ASSERT(7 / 2 == 3 && 7.0 / 2 == 3.5 && 1.0 / 3 + 1.0 / 3 == 2.0 / 3)", "", kValid, ""},
        {"ASSERT(1 == 1.0 && 1 < 1.5 && 007 == 7)", "", kValid, ""},
        // ^ binds tighter than unary minus and reads left to right
        {"ASSERT(-2^2 == -4 && 2^3^2 == 64 && 2 * 3^2 == 18)", "", kValid, ""},
        {"ASSERT(2^100 == 1267650600228229401496703205376 && 0^0 == 1 && 1.5^2 == 2.25)", "",
         kValid, ""},
        {"ASSERT(9223372036854775807 + 1 == 9223372036854775808)", "", kValid, ""},
        {"SET(m = -9223372036854775807 - 1) ASSERT(-m == 9223372036854775808 && m / -1 == -m)", "",
         kValid, ""},
        // && binds tighter than ||, ! tighter than both; evaluation stops early
        {"ASSERT(1 == 1 || 1 == 0 && 1 == 0)", "", kValid, ""},
        {"ASSERT(!1 > 2 && !(1 > 2) && !!(1 < 2))", "", kValid, ""},
        {"SET(z = 0) ASSERT(z == 0 || 1 / z > 1)", "", kValid, ""},
        {"ASSERT((1 + 1 < 3) && ((2) == 2))", "", kValid, ""},
        // strings compare byte by byte; escapes
        {"ASSERT(\"abc\" < \"abd\" && \"\" < \"a\" && \"b\" > \"abc\")", "", kValid, ""},
        {"ASSERT(STRLEN(\"\\101\\n\\\\\\q\") == 5)", "", kValid, ""},
        {"STRING(\"\\101\\t\\\"x\\\ny\") NEWLINE", "A\t\"xy\n", kValid, ""},
        // faults of the program
        {"SET(x = 1 / 0)", "", kError, "program:1:11: error: division by zero"},
        {"IF(1 == 0) SET(x = 1 / 0) END", "", kValid, ""},
        {"SET(x = 5.0 % 2)", "", kError,
         "program:1:13: error: the operator % takes integers, not floats"},
        {"SET(x = 2^-1)", "", kError,
         "program:1:10: error: the exponent of ^ must be an integer in [0, "
         "18446744073709551615], not -1"},
        {"SET(x = 3^(2^40))", "", kError,
         "program:1:10: error: the result would have more than 33554432 bits"},
        {"SET(x = 2) REP(30) SET(x = x * x) END", "", kError,
         "program:1:30: error: the result would have more than 33554432 bits"},
        {"SET(s = \"a\" + \"b\")", "", kError,
         "program:1:13: error: the operator + takes numbers, not strings"},
        {"ASSERT(\"a\" == 1)", "", kError,
         "program:1:12: error: a string cannot be compared with a number"},
        {"ASSERT(y == 1)", "", kError, "program:1:8: error: the variable y has no value"},
        {"SET(x[1] = 1) ASSERT(x[2] == 1)", "", kError, "program:1:22: error: x[2] has no value"},
        {"SET(x[1.5] = 1)", "", kError,
         "program:1:7: error: an index of x must be an integer, not 1.5"},
        {"ASSERT(STRLEN(5) == 1)", "", kError, "program:1:8: error: STRLEN takes a string, not 5"},
    });
}

// The counter of REPI and WHILEI starts at 0 and afterwards holds the number of finished rounds, 0
// if there were none. WHILE tests its condition before it reads the separator: after the 3 of "1 2
// 3\n" it sees the newline and stops, where reading the SPACE first would fail.
TEST(Checktestdata, Loops) {
    // MATCH looks at the next byte without taking it and treats its string as a set: MATCH("ab")
    // holds on "aab", and REGEX then still reads all three letters. In the last row the body reads
    // nothing, yet the loop ends, because the separators between rounds use up the three blanks.
    expectCases({
        {"REPI(i, 3, SPACE) INT(0, 9, x[i]) END NEWLINE ASSERT(i == 3 && x[2] == 7)", "1 4 7\n",
         kValid, ""},
        {"REP(0, SPACE) INT(0, 9) END NEWLINE", "\n", kValid, ""},
        {"REPI(i, 0) END ASSERT(i == 0)", "", kValid, ""},
        {"WHILEI(i, !MATCH(\"\\n\"), SPACE) INT(0, 9) END NEWLINE ASSERT(i == 3)", "1 2 3\n",
         kValid, ""},
        {"SET(c = 0) WHILE(!ISEOF) INT(0, 9) NEWLINE SET(c = c + 1) END ASSERT(c == 2)", "1\n2\n",
         kValid, ""},
        {"IF(MATCH(\"ab\")) REGEX(\"[ab]+\") ELSE INT(0, 9) END NEWLINE", "aab\n", kValid, ""},
        {"IF(MATCH(\"ab\")) REGEX(\"[ab]+\") ELSE INT(0, 9) END NEWLINE", "5\n", kValid, ""},
        {"IF(MATCH(\"ab\")) REGEX(\"[ab]+\") ELSE INT(0, 9) END NEWLINE", "x\n", kInvalid,
         "data:1:1: expected an integer, found \"x\""},
        {"REP(-1) END", "", kError,
         "program:1:5: error: the count of REP must be an integer in [0, 4294967295], not -1"},
        {"REP(4294967296) END", "", kError,
         "program:1:5: error: the count of REP must be an integer in [0, 4294967295], not "
         "4294967296"},
        // a loop that can never end is a fault of the program, found at its second round
        {"WHILE(1 == 1) END", "", kError,
         "program:1:1: error: this WHILE never ends: a round reads no data and changes no "
         "variable"},
        // ...but a separator reads between rounds, so the first round alone proves nothing
        {"WHILE(!MATCH(\"\\n\"), SPACE) ASSERT(!MATCH(\"a\")) END", "11a2", kInvalid,
         "data:1:1: expected a space, found \"11a2\""},
        {"WHILE(!MATCH(\"\\n\"), SPACE) END NEWLINE", "   \n", kValid, ""},
    });
}

// A STRING mismatch is placed at the first byte that differs, so "abd" against "abc" reports
// column 3, although the message quotes the text from the start of the string. A failed REGEX is
// placed where the match had to begin.
TEST(Checktestdata, StringsAndRegex) {
    // Backslashes pass through two readers, C++ and then the string syntax of the language, so
    // "\\\\1" here is \1 in the pattern. The interval limit counts copies of parts, not the bound
    // alone: (ab?){600} has two parts, which makes 1200 and is refused, while [a-z]{1,1000} has
    // one part and stays at 1000.
    expectCases({
        {"STRING(\"abc\")", "abd", kInvalid, "data:1:3: expected \"abc\", found \"abd\""},
        {"STRING(\"abc\")", "ab", kInvalid,
         "data:1:3: expected \"abc\", found the end of the data"},
        {"REGEX(\"[a-z]+\", s) NEWLINE ASSERT(s == \"abc\")", "abc\n", kValid, ""},
        {"REGEX(\"[0-9]+\")", "x", kInvalid,
         "data:1:1: expected a match of the regular expression \"[0-9]+\", found \"x\""},
        // POSIX extended: the longest match, '.' takes newlines, $ is the end of the data
        {"REGEX(\"a|ab\") NEWLINE", "ab\n", kValid, ""},
        {"REGEX(\".*\", s) ASSERT(STRLEN(s) == 4)", "a\nb\n", kValid, ""},
        {"REGEX(\"[[:digit:]]+\") NEWLINE", "123\n", kValid, ""},
        {"REGEX(\"a$\")", "a", kValid, ""},
        {"REGEX(\"a$\") NEWLINE", "a\n", kInvalid,
         "data:1:1: expected a match of the regular expression \"a$\", found \"a\""},
        {"REGEX(\"x*\") STRING(\"ab\")", "ab", kValid, ""},
        {"REGEX(\"[^\\n]*\", s) NEWLINE ASSERT(s == \"a b\")", "a b\n", kValid, ""},
        // patterns that could not compile, or could grow or backtrack without bound
        {"REGEX(\"(a)\\\\1\")", "aa", kError,
         "program:1:7: error: the regular expression \"(a)\\\\1\" has a backreference, which "
         "extended regular expressions do not have"},
        {"REGEX(\"((a{100}){100}){100}\")", "a", kError,
         "program:1:7: error: the regular expression \"((a{100}){100}){100}\" repeats more than "
         "1000 copies of its parts in intervals {m,n}"},
        {"REGEX(\"(ab?){600}\")", "a", kError,
         "program:1:7: error: the regular expression \"(ab?){600}\" repeats more than 1000 "
         "copies of its parts in intervals {m,n}"},
        {"REGEX(\"[a-z]{1,1000}\") NEWLINE", "abc\n", kValid, ""},
        {"REGEX(\"(a\")", "a", kError,
         "program:1:7: error: the regular expression \"(a\" leaves a parenthesis open"},
        {"REGEX(\"a)\")", "a", kError,
         "program:1:7: error: the regular expression \"a)\" closes a parenthesis that it did "
         "not open"},
        {"REGEX(\"[a\")", "a", kError,
         "program:1:7: error: the regular expression \"[a\" does not compile: Unmatched [, [^, "
         "[:, [., or [="},
        {"REGEX(5)", "5", kError, "program:1:7: error: REGEX takes a string, not 5"},
        {"MATCH(\"a\")", "a", kError, "program:1:1: error: MATCH is not a command here"},
        {"ASSERT(MATCH(\"a\"))", "", kInvalid, "data:1:1: ASSERT(MATCH(\"a\")) is false"},
    });
}

// UNIQUE treats the values that several arrays hold at the same index as one tuple, so (1, 2) and
// (1, 3) differ although x repeats. The arrays must have the same indices. Otherwise the data
// fails at once, and a ! in front can't turn that into success.
TEST(Checktestdata, UniqueAndInArray) {
    // Reads three pairs into x[0..2] and y[0..2]. With "1 2 3 3 1 2" the tuples are (1, 2), (3, 3)
    // and (1, 2), so index 2 repeats index 0. The ASSERT runs after all 11 bytes, hence column 12.
    const std::string pairs =
        "REPI(i, 3, SPACE) INT(0, 9, x[i]) SPACE INT(0, 9, y[i]) END ASSERT(UNIQUE(x, y))";
    // Values compare by number and not by kind, so 1 and 1.0 are duplicates and INARRAY(1.0, x)
    // finds a 1, but the string "2" never equals the number 2. UNSET drops the whole array, and an
    // array without elements counts as unique.
    expectCases({
        {pairs, "1 2 1 3 2 2", kValid, ""},
        {pairs, "1 2 3 3 1 2", kInvalid,
         "data:1:12: ASSERT(UNIQUE(x, y)) is false: UNIQUE(x, y): index [2] repeats the values "
         "(1, 2) of index [0]"},
        // arrays with different indices fail the data outright, even under !
        {"SET(x[0] = 1, x[1] = 2, y[0] = 1) ASSERT(!UNIQUE(x, y))", "", kInvalid,
         "data:1:1: UNIQUE(x, y): x has 2 elements, y 1"},
        {"SET(x[0] = 1, y[1] = 1) ASSERT(UNIQUE(x, y))", "", kInvalid,
         "data:1:1: UNIQUE(x, y): x[0] has a value, y[0] none"},
        // numbers of any size and kind, strings, far-apart and many-dimensional indices
        {"SET(x[0] = 10^20, x[5] = 10^20 + 1, x[10^12] = 0.5, x[-3] = \"s\") ASSERT(UNIQUE(x))", "",
         kValid, ""},
        {"SET(x[0] = 10^20, x[10^12] = 10^20) ASSERT(UNIQUE(x))", "", kInvalid,
         "data:1:1: ASSERT(UNIQUE(x)) is false: UNIQUE(x): index [1000000000000] repeats the "
         "values (100000000000000000000) of index [0]"},
        {"SET(x[0] = 1, x[1] = 1.0) ASSERT(UNIQUE(x))", "", kInvalid,
         "data:1:1: ASSERT(UNIQUE(x)) is false: UNIQUE(x): index [1] repeats the values (1) of "
         "index [0]"},
        {"SET(g[1, 2] = 1, g[2, 1] = 2, h[1, 2] = 0, h[2, 1] = 0) ASSERT(UNIQUE(g, h))", "", kValid,
         ""},
        {"SET(x[3] = 7) UNSET(x) SET(x[4] = 7) ASSERT(UNIQUE(x))", "", kValid, ""},
        {"ASSERT(UNIQUE(never))", "", kValid, ""},
        // INARRAY: values compare as numbers do, and it follows later changes
        {"SET(x[0] = 1, x[1] = 2) ASSERT(INARRAY(2, x) && INARRAY(1.0, x) && !INARRAY(\"2\", x))",
         "", kValid, ""},
        {"SET(x[0] = 1) ASSERT(INARRAY(1, x)) SET(x[0] = 3) ASSERT(!INARRAY(1, x) && "
         "INARRAY(3, x)) UNSET(x) ASSERT(!INARRAY(3, x))",
         "", kValid, ""},
    });
}

TEST(Checktestdata, ProgramText) {
    // Nested far past the limit of 200. In its row the text before it is 8 bytes long, so the
    // error at column 208 falls on the 200th parenthesis: the value of SET already takes one
    // level.
    const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    std::string chain = "x";  // of a variable: a chain of constants folds into one
    // Makes 1500 additions. In its row the first x stands in column 20 and the k-th plus in column
    // 19 + 2k, so the error at column 2019 is at the 1000th plus.
    for (int k = 0; k < 1500; ++k) chain += "+x";
    std::string blocks;
    // Each opening is 11 bytes long, the blank included. The 200th IF therefore starts at column
    // 199 * 11 + 1 = 2190 and its test at 2193, the place the error names.
    for (int k = 0; k < 300; ++k) blocks += "IF(1 == 1) ";
    for (int k = 0; k < 300; ++k) blocks += "END ";
    // These rows are refused whatever the data is, so it is left empty. Several report the end of
    // the text, one column past its last byte: "INT(1, 3" has 8 bytes and fails at column 9.
    expectCases({
        {"INT(1, 3", "", kError,
         "program:1:9: error: expected ')' to close INT, found the end of the program"},
        {"FOO", "", kError, "program:1:1: error: unknown command FOO"},
        {"SET(aB = 1)", "", kError,
         "program:1:5: error: 'aB' is neither a command (upper case) nor a variable name (a "
         "lower-case letter, then lower-case letters and digits)"},
        {"REP(3) SPACE", "", kError,
         "program:1:13: error: the program ends inside a block: END is missing"},
        {"SPACE END", "", kError, "program:1:7: error: END without a loop or IF to end"},
        {"REP(2) ELSE END", "", kError, "program:1:8: error: ELSE belongs to IF only"},
        {"ASSERT(1 + 2)", "", kError,
         "program:1:8: error: expected a test (such as a comparison), found a value"},
        {"SET(x = 1 < 2)", "", kError, "program:1:9: error: expected a value, found a test"},
        {"ASSERT(1 < 2 < 3)", "", kError,
         "program:1:14: error: comparisons do not chain: join them with &&"},
        {"ASSERT(1 == 1 & 2 == 2)", "", kError,
         "program:1:15: error: unexpected character & (the logical operators are && and ||)"},
        {"STRING(\"abc)", "", kError, "program:1:8: error: this string has no closing \""},
        {"STRING(\"\\400\")", "", kError, "program:1:9: error: the octal escape is above \\377"},
        {"FLOAT(0, 1e100001)", "", kError,
         "program:1:10: error: the exponent of 1e100001 lies beyond +-100000"},
        {"FLOAT(0, 1, x, EXACT)", "", kError, "program:1:16: error: unknown command EXACT"},
        {"FLOAT(0, 1, x, SPACE)", "", kError,
         "program:1:16: error: expected FIXED or SCIENTIFIC, found 'SPACE'"},
        // nesting limits instead of a recursion as deep as the program
        {"SET(x = " + deep + ")", "", kError,
         "program:1:208: error: the program nests deeper than 200 levels"},
        {"SET(x = 1) SET(y = " + chain + ")", "", kError,
         "program:1:2019: error: this expression nests deeper than 1000 levels"},
        // the 200th IF's test is the 201st level
        {blocks, "", kError, "program:1:2193: error: the program nests deeper than 200 levels"},
    });
}

// A whole message: the place in the data, the command, the data's line with a caret.
TEST(Checktestdata, MessageShowsPlaceCommandAndLine) {
    // The names set here replace the default "data" and "program" at the start of places. They are
    // labels only, as both texts are passed in directly and no such files exist for this test.
    ctd::CheckOptions options;
    options.program_name = "pairs.ctd";
    options.data_name = "1.in";
    // The third round of REP reads the 3 in column 5, then SPACE meets the x in column 6. SPACE
    // itself stands at 3:13 of the program, which the second line of the message names.
    ctd::CheckResult r = ctd::check("INT(1, 9, n) NEWLINE\nREP(n)\n  INT(0, 9) SPACE\nEND\n",
                                    "3\n1 2 3x\n", options);
    EXPECT_EQ(r.verdict, kInvalid);
    // The data line is indented by four blanks, so the caret for column 6 comes after 4 + 5 = 9
    // blanks. The message has no newline at its end.
    EXPECT_EQ(r.message,
              "1.in:2:6: expected a space, found \"x\"\n"
              "  by SPACE at pairs.ctd:3:13\n"
              "    1 2 3x\n"
              "         ^");
    r = ctd::check("SET(x = 1)\nREP(x - 2) END", "", options);
    EXPECT_EQ(r.verdict, kError);
    EXPECT_EQ(r.message,
              "pairs.ctd:2:7: error: the count of REP must be an integer in [0, 4294967295], not "
              "-1\n  with the data read up to 1.in:1:1");
}

// Unlike Case, program and data are file names under kFixtures and not texts. The same names go
// into the options, so each first_line of invalid data starts with the name of its data file.
struct FixtureCase {
    const char* program;
    const char* data;
    Verdict verdict;
    std::string first_line;
};

// Programs of the kind problem folders validate their tests with.
TEST(Checktestdata, WholePrograms) {
    const std::vector<FixtureCase> cases = {
        {"points.ctd", "points_valid.in", kValid, ""},
        {"points.ctd", "points_duplicate.in", kInvalid,
         "points_duplicate.in:5:1: ASSERT(UNIQUE(x, y)) is false: UNIQUE(x, y): index [2] "
         "repeats the values (0, 0) of index [0]"},
        {"points.ctd", "points_out_of_range.in", kInvalid,
         "points_out_of_range.in:3:1: integer 1000000001 is out of range [-1000000000, "
         "1000000000]"},
        {"points.ctd", "points_too_few.in", kInvalid,
         "points_too_few.in:3:1: expected an integer, found the end of the data"},
        {"edges.ctd", "edges_valid.in", kValid, ""},
        {"edges.ctd", "edges_twice.in", kInvalid,
         "edges_twice.in:4:1: ASSERT(UNIQUE(a, b)) is false: UNIQUE(a, b): index [1] repeats "
         "the values (1, 2) of index [0]"},
        {"edges.ctd", "edges_loop.in", kInvalid, "edges_loop.in:3:1: ASSERT(u != v) is false"},
        {"edges.ctd", "edges_too_many.in", kInvalid,
         "edges_too_many.in:1:3: integer 4 is out of range [0, 3]"},
        {"words.ctd", "words_valid.in", kValid, ""},
        {"words.ctd", "words_ragged.in", kInvalid,
         "words_ragged.in:3:3: ASSERT(STRLEN(row) == w) is false"},
        {"words.ctd", "words_two_spaces.in", kInvalid,
         "words_two_spaces.in:3:7: expected a match of the regular expression \"[A-Za-z]+\", "
         "found a space"},
        {"reals.ctd", "reals_valid.in", kValid, ""},
        {"reals.ctd", "reals_too_precise.in", kInvalid,
         "reals_too_precise.in:3:1: float \"2.5000001\" has 7 decimals, outside [0, 6]"},
        {"reals.ctd", "reals_outside.in", kInvalid,
         "reals_outside.in:3:1: float -2.6 is out of range [-2.5, 2.5]"},
        {"reals.ctd", "reals_radius_integer.in", kInvalid,
         "reals_radius_integer.in:1:1: float \"2\" has 0 decimals, outside [1, 3]"},
    };
    for (const FixtureCase& c : cases) {
        ctd::CheckOptions options;
        options.program_name = c.program;
        options.data_name = c.data;
        std::string program = harness::readFile(kFixtures + c.program);
        std::string data = harness::readFile(kFixtures + c.data);
        // ASSERT ends the whole test, rows after this one included. An empty text would be judged
        // like any other and give a misleading verdict, so an empty fixture must not get as far as
        // the check.
        ASSERT_FALSE(program.empty() || data.empty()) << c.program << " " << c.data;
        ctd::CheckResult r = ctd::check(program, data, options);
        EXPECT_EQ(r.verdict, c.verdict) << c.data << "\n" << r.message;
        EXPECT_EQ(firstLine(r.message), c.first_line) << c.data;
    }
}

// The number formats against a second reader: random tokens, valid exactly when a regular
// expression of the format (and no minus zero) says so.
TEST(Checktestdata, NumberFormatsMatchTheirModel) {
    // This pattern rules out "-0" by itself, as the minus sign is allowed only before a nonzero
    // digit. The pattern for floats can't do so, because "-0.5" is valid, and it needs minus_zero
    // beside it.
    const std::regex integer("0|-?[1-9][0-9]*");
    const std::regex real("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?(0|[1-9][0-9]*))?");
    // Matches a minus sign, a zero, perhaps a point with zeros only, and perhaps an exponent:
    // "-0", "-0.00" and "-0e5", but not "-0.01", where the 1 fits neither part.
    const std::regex minus_zero("-0(\\.0+)?([eE].*)?");
    // A fixed seed and plain remainders instead of a standard distribution, whose results may
    // differ between libraries. The tokens are thus the same on every run and platform, and a
    // failure can be repeated.
    std::mt19937 rng(20260405);
    const std::string int_chars = "-0123456789", float_chars = "-+0123456789.eE";
    // Count the tokens that the model accepts. Without a lower limit on them, a draw of nothing
    // but malformed tokens would pass and say nothing about what the interpreter accepts.
    int valid_ints = 0, valid_floats = 0;
    for (int k = 0; k < 4000; ++k) {
        bool is_int = k % 2 == 0;
        const std::string& chars = is_int ? int_chars : float_chars;
        std::string token;
        // The length, 1 to 6, is drawn once in the initializer, and each round then adds one
        // character. Changing the order or the number of draws changes every later token.
        for (size_t n = 1 + rng() % 6; n > 0; --n) token += chars[rng() % chars.size()];
        bool expected = is_int
                            ? std::regex_match(token, integer)
                            : std::regex_match(token, real) && !std::regex_match(token, minus_zero);
        // The bounds are wide enough that the range never decides. Six characters give at most
        // 999999 as an integer, and as a float at most 9e9999, which also stays below the exponent
        // limit of 100000. Longer tokens would need this checked again.
        const char* program =
            is_int ? "INT(-10^9, 10^9) NEWLINE" : "FLOAT(-1e100000, 1e100000) NEWLINE";
        // The newline and the NEWLINE command force the number to use up the whole token. Without
        // them "12-3" would pass as the integer 12, while the model rejects it.
        ctd::CheckResult r = ctd::check(program, token + "\n", ctd::CheckOptions());
        EXPECT_EQ(r.verdict == kValid, expected) << token << ": " << r.message;
        // Needed beside the check above, which treats a program error like invalid data: on a
        // malformed token it would pass even if the program had not run.
        EXPECT_NE(r.verdict, kError) << token << ": " << r.message;
        (is_int ? valid_ints : valid_floats) += expected;
    }
    // the draw reaches both sides of each format
    EXPECT_GT(valid_ints, 100);
    EXPECT_GT(valid_floats, 100);
}

// ---- the program

struct Cli {
    // Each Cli object asks for a directory of its own when it is built, so tests can use the same
    // file names without touching each other's files.
    std::string dir = harness::makeTempDir();
    // Returns the full path, which serves both as an argument and, since the program repeats file
    // names as given, as the start of an expected message.
    std::string file(const std::string& name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        harness::writeFile(path, bytes);
        return path;
    }
};

// Runs the real program, with args as its arguments without the program name and in as its
// standard input. The default is empty input, so a test that gives no data doesn't wait for any.
harness::Result ctdRun(const std::vector<std::string>& args, const std::string& in = "") {
    return harness::run(harness::bin("checktestdata"), args, in);
}

// Three exit statuses are told apart: 0 for valid data, 1 for invalid data, and 2 when no verdict
// on the data is possible because the program is faulty or a file can't be read.
TEST(ChecktestdataProgram, ExitStatusAndMessages) {
    Cli cli;
    std::string program = cli.file("p.ctd", "INT(1, 9) NEWLINE\n");
    std::string faulty = cli.file("bad.ctd", "INT(1, 9\n");
    std::string test = cli.file("t.in", "10\n");

    harness::Result r = ctdRun({program}, "5\n");
    EXPECT_EQ(r.status, 0);
    // Joining both outputs checks in one step that neither has anything in it: success is silent.
    EXPECT_EQ(r.out + r.err, "");

    // A lone "-" as the test data means standard input, as does leaving the argument out. Messages
    // then call the data "stdin".
    r = ctdRun({program, "-"}, "5\r\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(firstLine(r.err), "stdin:1:2: expected a newline, found a carriage return");
    EXPECT_EQ(ctdRun({"-w", program}, "5\r\n").status, 0);

    r = ctdRun({program, test});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(firstLine(r.err), test + ":1:1: integer 10 is out of range [1, 9]");

    // Quiet drops the message only. The status still tells the result, so scripts can rely on it.
    r = ctdRun({"--quiet", program, test});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out + r.err, "");

    r = ctdRun({faulty}, "5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(firstLine(r.err),
              faulty + ":2:1: error: expected ')' to close INT, found the end of the program");
    EXPECT_EQ(ctdRun({"-q", faulty}, "").status, 2);  // a faulty program fails on any data

    r = ctdRun({cli.dir + "/missing.ctd"}, "");
    EXPECT_EQ(r.status, 2);
    // The operating system's reason follows the path. The message starts with the name of the tool
    // and not with a place, because there is no text to point into.
    EXPECT_EQ(r.err, "checktestdata: cannot read " + cli.dir +
                         "/missing.ctd: No such file or directory\n");
    EXPECT_EQ(ctdRun({program, cli.dir + "/missing.in"}).status, 2);
}

TEST(ChecktestdataProgram, CommandLine) {
    Cli cli;
    // The program is chosen so that the status shows whether the whitespace option took effect. On
    // "1  2" the strict reading gives each SPACE one blank and succeeds. With the option the first
    // SPACE takes both, the second finds the 2, and the status is 1.
    std::string program = cli.file("p.ctd", "INT(1, 2) SPACE SPACE INT(1, 2)");
    EXPECT_EQ(ctdRun({program}, "1  2").status, 0);
    // Short options may be joined, and in the next line an option may follow the operands. Status
    // 1 proves that it was recognised, since ignoring it would give 0 and refusing it 2.
    EXPECT_EQ(ctdRun({"-qw", program}, "1  2").status, 1);
    EXPECT_EQ(ctdRun({program, "--whitespace-ok"}, "1  2").status, 1);
    EXPECT_EQ(ctdRun({"--", program}, "1  2").status, 0);

    harness::Result r = ctdRun({"--help"});
    EXPECT_EQ(r.status, 0);
    // With a start position of 0, rfind can match only at the very beginning, so this tests a
    // prefix. Help goes to standard output with status 0, while the usage errors below go to
    // standard error.
    EXPECT_EQ(r.out.rfind("Usage: checktestdata [OPTION]... PROGRAM [TESTDATA]\n", 0), 0u);
    // The wrong calls are no argument at all, an unknown short option, an unknown long one, one
    // operand too many, and "-" in the place of the program, which can't be read from standard
    // input.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"-x", program}, {"--strict", program}, {program, "a", "b"}, {"-"}}) {
        r = ctdRun(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.err.rfind("checktestdata: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    }
}

}  // namespace
