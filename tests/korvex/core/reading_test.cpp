// Tokens, integers and reals, the range-checked reads, exact characters, line ends,
// end of file and whole lines; the real-comparison helpers and the message numbers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/korvex/core/driver_cases.h"
#include "korvex.h"

using namespace std::string_literals;
using core_cases::Case;
using core_cases::checkAll;
using core_cases::failStdin;
using core_cases::lenient;
using core_cases::strict;

namespace {

// Wording for a token refused for its form. Several tokens that are out of range but well formed
// get it too, such as 9223372036854775808, one past the largest int64. It quotes the token in
// full, so it suits tokens of up to 500 bytes; longer ones are quoted cut, as
// LongTokensAreQuotedCut expects.
std::string integerError(const std::string& token) {
    return failStdin("Expected integer, but \"" + token + "\" found");
}
// The second wording, expected in these tests for 20-digit tokens without a sign: 2^64, 2^64 + 1
// and twenty nines. Tokens of 21 characters, with or without a minus, fall under integerError
// instead, so the choice between the two messages does not simply follow the size of the number.
std::string int64Error(const std::string& token) {
    return failStdin("Expected int64, but \"" + token + "\" found");
}

// The tokens go to the "stoll" operation as arguments and standard input stays empty. That is how
// the empty token can be tried at all: it converts to 0, while a lone minus is refused.
TEST(CoreIntegers, AcceptanceRules) {
    struct Row {
        std::string token, out;
    };
    // An accepted integer has one spelling: no plus, no leading zero, no minus zero. The rows then
    // walk both ends of int64: 9223372036854775807 passes and ...808 fails; -9223372036854775808
    // passes and ...809 fails. The values from 2^64 up would look small if the arithmetic wrapped
    // around: 18446744073709551617 would become 1.
    const std::vector<Row> rows = {
        {"0", "0\n"},
        {"7", "7\n"},
        {"-12", "-12\n"},
        {"", "0\n"},
        {"-0", integerError("-0")},
        {"00", integerError("00")},
        {"01", integerError("01")},
        {"09", integerError("09")},
        {"+1", integerError("+1")},
        {"-", integerError("-")},
        {"--1", integerError("--1")},
        {"1-", integerError("1-")},
        {"12a", integerError("12a")},
        {"-9223372036854775808", "-9223372036854775808\n"},
        {"9223372036854775807", "9223372036854775807\n"},
        {"-9223372036854775807", "-9223372036854775807\n"},
        {"1234567890123456789", "1234567890123456789\n"},
        {"-1000000000000000000", "-1000000000000000000\n"},
        {"9223372036854775808", integerError("9223372036854775808")},
        {"-9223372036854775809", integerError("-9223372036854775809")},
        {"18446744073709551616", int64Error("18446744073709551616")},
        {"18446744073709551617", int64Error("18446744073709551617")},
        {"99999999999999999999", int64Error("99999999999999999999")},
        {"-18446744073709551615", integerError("-18446744073709551615")},
        {"100000000000000000000", integerError("100000000000000000000")},
        {"-10000000000000000000", integerError("-10000000000000000000")},
        {"-92233720368547758080", integerError("-92233720368547758080")},
    };
    for (const Row& row : rows) {
        // The exit status is derived from the expected text: a row whose output begins with FAIL
        // must end with 3, any other with 0. A new row therefore needs no status of its own.
        core_cases::check({"stringToLongLong", "", lenient({"stoll", row.token}), row.out,
                           row.out.compare(0, 4, "FAIL") == 0 ? 3 : 0});
    }
}

// The order of the checks shows in the messages: 2147483648 is a sound int64 and fails as int32,
// but twenty nines already fail the int64 conversion, and readInt reports that first. At the end
// of the input a lenient read names the type it wanted (int32 or int64), while a strict read says
// "token expected".
TEST(CoreIntegers, Reads) {
    // Some literals are split on purpose. A hex escape takes every hex digit that follows, so
    // "\x1A5" would be one escape, not 0x1A and then '5'; "\0" followed by "2" would likewise
    // become a single octal escape. The s suffix keeps the text after a zero byte, which a plain C
    // string would lose.
    checkAll({
        {"int32 upper bound", "2147483647", strict({"int"}), "2147483647\n", 0},
        {"int32 lower bound", "-2147483648", strict({"int"}), "-2147483648\n", 0},
        {"above int32", "2147483648", strict({"int"}),
         failStdin("Expected int32, but \"2147483648\" found"), 3},
        {"below int32", "-2147483649", strict({"int"}),
         failStdin("Expected int32, but \"-2147483649\" found"), 3},
        {"syntax before range in readInt", "99999999999999999999", strict({"int"}),
         int64Error("99999999999999999999"), 3},
        {"int64 bounds in readLong", "-9223372036854775808 9223372036854775807",
         lenient({"long", "long"}), "-9223372036854775808\n9223372036854775807\n", 0},
        {"lenient skips blanks and line ends", "  \r\n 42", lenient({"int"}), "42\n", 0},
        {"strict fails on them", "  \r\n 42", strict({"int"}),
         failStdin("Unexpected white-space - token expected"), 3},
        {"strict tab", "\t5", strict({"long"}),
         failStdin("Unexpected white-space - token expected"), 3},
        {"lenient int at the end", "  \r\n", lenient({"int"}),
         failStdin("Unexpected end of file - int32 expected"), 3},
        {"lenient long at the end", " ", lenient({"long"}),
         failStdin("Unexpected end of file - int64 expected"), 3},
        {"lenient int before 0x1A",
         " \x1A"
         "5",
         lenient({"int"}), failStdin("Unexpected end of file - int32 expected"), 3},
        {"strict int at the end", "", strict({"int"}),
         failStdin("Unexpected end of file - token expected"), 3},
        {"strict int at 0x1A",
         "\x1A"
         "5",
         strict({"int"}), failStdin("Unexpected end of file - token expected"), 3},
        {"0x1A inside a token",
         "12\x1A"
         "3",
         strict({"int"}),
         integerError("12\x1A"
                      "3"),
         3},
        {"zero byte inside a token",
         "1\0"
         "2"s,
         lenient({"int"}),
         integerError("1\0"
                      "2"s),
         3},
        {"long token quoted in full", std::string(300, '7'), strict({"long"}),
         integerError(std::string(300, '7')), 3},
        {"token longer than 20 digits of zeros", "000000000000000000001", strict({"int"}),
         integerError("000000000000000000001"), 3},
    });
}

// readInt takes a token that is followed by a blank straight from the buffer; every token must
// come out of it exactly as out of the general path, value or message, in both modes.
TEST(CoreIntegers, TokensFollowedByABlank) {
    struct Row {
        std::string token, out;
    };
    // Just the head of the message: the rows below add the token, the closing quote and "found"
    // themselves.
    const std::string int32Error = "Expected int32, but \"";
    // Length alone cannot settle the int32 range: 2147483647 and 2147483648 both have ten
    // characters, and -2147483648 has eleven, like the refused 12345678901. Ten zeros have an
    // acceptable length and value but a refused form. A 0x1A after digits belongs to the token and
    // does not end it.
    const std::vector<Row> rows = {
        {"0", "0\n"},
        {"7", "7\n"},
        {"-12", "-12\n"},
        {"1000000000", "1000000000\n"},
        {"2147483647", "2147483647\n"},
        {"-2147483648", "-2147483648\n"},
        {"-0", integerError("-0")},
        {"00", integerError("00")},
        {"-01", integerError("-01")},
        {"+1", integerError("+1")},
        {"-", integerError("-")},
        {"1-", integerError("1-")},
        {"12a", integerError("12a")},
        {"12\x1A", integerError("12\x1A")},
        {"2147483648", failStdin(int32Error + "2147483648\" found")},
        {"-2147483649", failStdin(int32Error + "-2147483649\" found")},
        {"12345678901", failStdin(int32Error + "12345678901\" found")},
        {"0000000000", integerError("0000000000")},
    };
    for (const Row& row : rows) {
        const bool valid = row.out.compare(0, 4, "FAIL") != 0;
        // A lenient read skips all four separators, so each is tried. The second value, 5, shows
        // that reading goes on at the right byte after the first token.
        for (const char* blank : {" ", "\t", "\n", "\r\n"}) {
            // A refused first token ends the run, so the 5 is expected in the output just for the
            // valid rows.
            core_cases::check({"lenient, then a blank", row.token + blank + "5",
                               lenient({"int", "int"}), valid ? row.out + "5\n" : row.out,
                               valid ? 0 : 3});
        }
        // Strict mode names every byte of the line: for 7 the input is "7 5\r\n" and the output 7,
        // space, 5, eoln, eof. If the first read consumed the blank behind its token, the "space"
        // operation would fail.
        core_cases::check({"strict, then the blank of a line", row.token + " 5\r\n",
                           strict({"int", "space", "int", "eoln", "eof"}),
                           valid ? row.out + "space\n5\neoln\neof\n" : row.out, valid ? 0 : 3});
    }
}

// Tokens of every length across the reader's refills, which happen every 64 KiB of input.
TEST(CoreIntegers, TokensAcrossRefills) {
    std::string lenientInput, strictInput, out;
    // Both lists start with one "int" and the loop adds the read of the next number each time
    // round, so after the loop they hold one read too many, which is trimmed below.
    std::vector<std::string> lenientOps = {"int"}, strictOps = {"int"};
    for (int i = 0; i < 40000; ++i) {
        // The product is taken in 64 bits because it passes int32: 39999 * 104729 is 4189055271.
        // The remainder by 2^31 brings it back to 2041571623, so each magnitude, and its negative,
        // fits an int32. The lengths vary too: at i = 20506 the value wraps round to 89226.
        const int64_t magnitude = int64_t{i} * 104729 % 2147483648;
        // Every third number is negative, which shifts the token starts by one more byte. For i =
        // 0 the negated value is integer zero and prints as "0", not as the refused "-0".
        const std::string number = std::to_string(i % 3 == 0 ? -magnitude : magnitude);
        lenientInput += number + (i % 5 == 0 ? "\n" : " ");
        strictInput += number + "\r\n";
        out += number + "\n";
        lenientOps.push_back("int");
        strictOps.insert(strictOps.end(), {"eoln", "int"});
    }
    // The lenient list loses its surplus "int". The strict list ends in "eoln", "int"; both are
    // removed and "eoln", "eof" put in their place, so the last line end is still checked and the
    // end of the file after it.
    lenientOps.pop_back();
    strictOps.pop_back();
    strictOps.pop_back();
    strictOps.insert(strictOps.end(), {"eoln", "eof"});
    std::string strictOut;
    // Builds the strict output from the lenient one by putting "eoln" after every value:
    // "0\n104729\n" becomes "0\neoln\n104729\neoln\n". Each number was appended with its line
    // feed, so find succeeds every time and start moves on until it reaches the end.
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find('\n', start) + 1;
        strictOut += out.substr(start, end - start) + "eoln\n";
        start = end;
    }
    core_cases::check({"lenient", lenientInput, lenient(lenientOps), out, 0});
    core_cases::check({"strict", strictInput, strict(strictOps), strictOut + "eof\n", 0});
}

// The "rest" operation prints the input not yet read, which shows where a token read stops: the
// blank behind a token stays there. A 0x1A counts as the end of the input where a token would
// start, although inside a token it is an ordinary byte.
TEST(CoreTokens, Reads) {
    // Each case lists its title, standard input, arguments, expected output and exit status, then
    // any files to create. The last case reads a file as the contestant's output, so the same
    // fault ends with status 2 and "wrong output format" rather than with 3 and FAIL.
    checkAll({
        {"token leaves the blank behind it", "ab cd", strict({"token", "rest"}), "[ab]\n[ cd]\n",
         0},
        {"lenient tokens over line ends", " ab\r\n\tcd \n", lenient({"token", "token", "rest"}),
         "[ab]\n[cd]\n[ \n]\n", 0},
        {"0x1A where a token starts is the end",
         " \x1A"
         "5",
         lenient({"token"}), failStdin("Unexpected end of file - token expected"), 3},
        {"strict blank", " a", strict({"token"}),
         failStdin("Unexpected white-space - token expected"), 3},
        {"strict LF", "\na", strict({"token"}),
         failStdin("Unexpected white-space - token expected"), 3},
        {"lenient only blanks", " \t\r\n", lenient({"token"}),
         failStdin("Unexpected end of file - token expected"), 3},
        {"token on the contestant's output",
         "",
         {"use", "out", "file", "out.txt", "1", "token", "token"},
         "[x]\nwrong output format Unexpected end of file - token expected\n",
         2,
         {{"out.txt", "x\n"}}},
    });
}

TEST(CoreReals, Reads) {
    // Within this test the lambda hides the two-argument doubleError function that CoreReals.Error
    // checks. It takes a std::string so that the token with a zero byte is quoted whole.
    auto doubleError = [](const std::string& token) {
        return failStdin("Expected double, but \"" + token + "\" found");
    };
    struct Row {
        std::string token, out;
    };
    // Plain readDouble is freer than readReal: a plus, leading zeros, an exponent and a point with
    // digits on one side are all accepted. Several refused rows are texts that strtod would take
    // in part: it stops at the zero byte in "1\0", reads 5 from "5e" and skips the form feed
    // before "\f1". The whole token has to be a number.
    const std::vector<Row> rows = {
        {"1e5", "100000\n"},
        {".5", "0.5\n"},
        {"5.", "5\n"},
        {"+3", "3\n"},
        {"-0.0", "-0\n"},
        {"007.25", "7.25\n"},
        {"1.5E-1", "0.15\n"},
        {"-2e+2", "-200\n"},
        {"1.5x", doubleError("1.5x")},
        {"abc", doubleError("abc")},
        {".", doubleError(".")},
        {"1,5", doubleError("1,5")},
        {"e5", doubleError("e5")},
        {"1\0"s, doubleError("1\0"s)},
        // Only decimal forms: what the C library's conversion reads beyond them is refused.
        {"0x10", doubleError("0x10")},
        {"0x1.2p3", doubleError("0x1.2p3")},
        {"-0X1P-2", doubleError("-0X1P-2")},
        {"nan", doubleError("nan")},
        {"NaN", doubleError("NaN")},
        {"-nan(1)", doubleError("-nan(1)")},
        {"inf", doubleError("inf")},
        {"+INF", doubleError("+INF")},
        {"infinity", doubleError("infinity")},
        {"-InFiNiTy", doubleError("-InFiNiTy")},
        {"5e", doubleError("5e")},
        {"5e+", doubleError("5e+")},
        {".5E-", doubleError(".5E-")},
        {"1\v"s, doubleError("1\v"s)},
        {"\f1"s, doubleError("\f1"s)},
        // Beyond the range of a double the conversion rounds, as before.
        {"1e999", "inf\n"},
        {"-1e999", "-inf\n"},
        {"1e-999", "0\n"},
    };
    // Each token is the entire input, with no blank around it, so strict and lenient mode must
    // give the same value or the same message.
    for (const Row& row : rows) {
        const bool valid = row.out.compare(0, 4, "FAIL") != 0;
        core_cases::check(
            {"strict readDouble", row.token, strict({"double"}), row.out, valid ? 0 : 3});
        core_cases::check(
            {"lenient readDouble", row.token, lenient({"double"}), row.out, valid ? 0 : 3});
    }
    // With nothing left to read, the lenient message names the double and the strict one a token.
    // The "stod" case converts its arguments: 2.5 is printed first, then 2.5.1 fails because text
    // remains after a valid number.
    checkAll({
        {"lenient double at the end", " \n", lenient({"double"}),
         failStdin("Unexpected end of file - double expected"), 3},
        {"strict double at the end", "", strict({"double"}),
         failStdin("Unexpected end of file - token expected"), 3},
        {"stringToDouble on a whole text", "", lenient({"stod", "2.5", "stod", "2.5.1"}),
         "2.5\n" + doubleError("2.5.1"), 3},
    });
}

// readReal demands one written form of a real, then the range.
TEST(CoreReals, FixedForm) {
    struct Row {
        std::string token;
        // Both limits are inclusive, and 0 to 0 asks for a number without a point.
        int minDecimals, maxDecimals;
        std::string fault;  // empty: accepted
    };
    // The rows also fix which fault is named when a token has several: "5." with 1 to 2 decimals
    // is "a point without decimals", not "0 decimals", and "1.5E+0" is an exponent although its
    // value would fit. The wording follows the limits: "1 is allowed", "2 are allowed", "1 to 2
    // are allowed". A minus is refused on zero alone: -0.5 passes, -0.00 does not.
    const std::vector<Row> rows = {
        {"1.5", 1, 2, ""},
        {"1.25", 1, 2, ""},
        {"0.5", 1, 1, ""},
        {"-0.5", 1, 1, ""},
        {"100", 0, 0, ""},
        {"0", 0, 0, ""},
        {"7", 0, 2, ""},
        {"7.5", 0, 2, ""},
        {"-12.000", 3, 3, ""},
        {"+1.5", 1, 2, "a plus sign"},
        {"001.5", 1, 2, "a leading zero"},
        {"00", 0, 0, "a leading zero"},
        {"-01.5", 1, 2, "a leading zero"},
        {".5", 1, 2, "no digit before the point"},
        {"5.", 0, 2, "a point without decimals"},
        {"5.", 1, 2, "a point without decimals"},
        {"1e1", 0, 2, "an exponent"},
        {"1.5E+0", 1, 2, "an exponent"},
        {"5", 1, 2, "0 decimals, where 1 to 2 are allowed"},
        {"1.255", 1, 2, "3 decimals, where 1 to 2 are allowed"},
        {"1.5", 2, 2, "1 decimal, where 2 are allowed"},
        {"1.25", 1, 1, "2 decimals, where 1 is allowed"},
        {"1.0", 0, 0, "a decimal point, where no decimals are allowed"},
        {"-0", 0, 0, "a negative zero"},
        {"-0.00", 2, 2, "a negative zero"},
        {"abc", 1, 2, "not a real number"},
        {"0x1p3", 0, 2, "not a real number"},
        {"nan", 0, 2, "not a real number"},
        {"inf", 0, 2, "not a real number"},
        {"1.5x", 1, 2, "not a real number"},
    };
    for (const Row& row : rows) {
        // The range -100 to 100 holds every accepted value in the table, with 100 itself on the
        // bound, so a failure here can come from the form alone.
        const std::vector<std::string> read = {
            "real", "-100", "100", std::to_string(row.minDecimals), std::to_string(row.maxDecimals),
            "x"};
        // Gives the expected value for the accepted rows, where the text is a plain decimal:
        // "-12.000" must print as -12. For a refused row the value is not used.
        double value = std::strtod(row.token.c_str(), nullptr);
        // A form fault quotes the token as it was written, since the value would hide it: +1.5 and
        // 001.5 are both 1.5.
        const std::string out = row.fault.empty()
                                    ? numberText(value) + "\n"
                                    : failStdin("Double parameter [name=x] equals to \"" +
                                                row.token + "\", violates the form: " + row.fault);
        const int status = row.fault.empty() ? 0 : 3;
        core_cases::check({"strict readReal", row.token, strict(read), out, status});
        // The blank in front is there for lenient mode to skip before it judges the form. The same
        // input in strict mode would fail on the blank, as a case below shows.
        core_cases::check({"lenient readReal", " " + row.token, lenient(read), out, status});
    }
    // A range message shows the value without quotes, a form message the quoted token. The two
    // cases with impossible decimals fail through the arguments, whatever the input holds: their
    // message names the method and its rule, and the empty last field demands that nothing about a
    // position in the input appears on standard error.
    checkAll({
        {"unnamed form message", "+1.5", strict({"real", "0", "9", "1", "1", ""}),
         failStdin("Double \"+1.5\" violates the form: a plus sign"), 3},
        {"the range after the form", "150.25", strict({"real", "0", "100", "2", "2", "x"}),
         failStdin("Double parameter [name=x] equals to 150.25, violates the range [0, 100]"), 3},
        {"bounds inclusive", "100.00 -5.00",
         lenient({"real", "-5", "100", "2", "2", "x", "real", "-5", "100", "2", "2", "x"}),
         "100\n-5\n", 0},
        {"strict: no blank before", " 1.5", strict({"real", "0", "9", "1", "1", "x"}),
         failStdin("Unexpected white-space - token expected"), 3},
        {"lenient: end of input", " ", lenient({"real", "0", "9", "1", "1", "x"}),
         failStdin("Unexpected end of file - double expected"), 3},
        {"decimals the wrong way round",
         "1.5",
         strict({"real", "0", "9", "2", "1", "x"}),
         "FAIL InStream::readReal(minValue, maxValue, minDecimals, maxDecimals, name): decimals "
         "must satisfy 0 <= minDecimals <= maxDecimals\n",
         3,
         {},
         std::nullopt,
         ""},
        {"negative decimals",
         "1.5",
         strict({"real", "0", "9", "-1", "1", "x"}),
         "FAIL InStream::readReal(minValue, maxValue, minDecimals, maxDecimals, name): decimals "
         "must satisfy 0 <= minDecimals <= maxDecimals\n",
         3,
         {},
         std::nullopt,
         ""},
    });
}

// A name changes the whole sentence, from "Integer 0 violates" to "Integer parameter [name=n]
// equals to 0, violates", and an empty name selects the short form. Both bounds belong to the
// range. A lower bound above the upper one is no fault of its own: the range is simply empty, and
// the value is reported as outside it.
TEST(CoreRanges, Messages) {
    // Doubles in these messages have six significant digits, the bounds included: 1e6 appears as
    // 1e+06 while the bound 100000 stays as it is. An overflowing 1e999 passes the conversion as
    // infinity and is then stopped by the range. For the contestant's output the sentence is the
    // same, with status 2.
    checkAll({
        {"named int", "0", strict({"int-range", "1", "100000", "n"}),
         failStdin("Integer parameter [name=n] equals to 0, violates the range [1, 100000]"), 3},
        {"unnamed int", "0", strict({"int-range", "1", "100000", ""}),
         failStdin("Integer 0 violates the range [1, 100000]"), 3},
        {"lower bound inclusive", "-5", strict({"int-range", "-5", "5", ""}), "-5\n", 0},
        {"upper bound inclusive", "5", strict({"int-range", "-5", "5", ""}), "5\n", 0},
        {"above the upper bound", "6", strict({"int-range", "-5", "5", ""}),
         failStdin("Integer 6 violates the range [-5, 5]"), 3},
        {"empty range", "1000000000", strict({"int-range", "1000000001", "1000000000", ""}),
         failStdin("Integer 1000000000 violates the range [1000000001, 1000000000]"), 3},
        {"syntax error comes first", "+5", strict({"int-range", "1", "9", "n"}), integerError("+5"),
         3},
        {"long uses the word Integer", "-9223372036854775808",
         strict({"long-range", "-9223372036854775807", "9223372036854775807", "v"}),
         failStdin("Integer parameter [name=v] equals to -9223372036854775808, violates the range "
                   "[-9223372036854775807, 9223372036854775807]"),
         3},
        {"long in range", "123456789012", strict({"long-range", "0", "123456789012", ""}),
         "123456789012\n", 0},
        {"unnamed long", "11", strict({"long-range", "0", "10", ""}),
         failStdin("Integer 11 violates the range [0, 10]"), 3},
        {"named double", "1.5", strict({"double-range", "0", "1", "p"}),
         failStdin("Double parameter [name=p] equals to 1.5, violates the range [0, 1]"), 3},
        {"unnamed double", "1e6", strict({"double-range", "0.5", "100000", ""}),
         failStdin("Double 1e+06 violates the range [0.5, 100000]"), 3},
        {"double below", "-0.25", strict({"double-range", "0", "1", ""}),
         failStdin("Double -0.25 violates the range [0, 1]"), 3},
        {"double bounds inclusive", "1", strict({"double-range", "0", "1", ""}), "1\n", 0},
        {"infinity is out of range", "1e999", strict({"double-range", "0", "1", ""}),
         failStdin("Double inf violates the range [0, 1]"), 3},
        {"range message on the contestant's output",
         "",
         {"use", "out", "file", "out.txt", "1", "int-range", "1", "3", "k"},
         "wrong output format Integer parameter [name=k] equals to 4, violates the range [1, 3]\n",
         2,
         {{"out.txt", "4"}}},
    });
}

// These reads are exact in lenient mode too: "space" and "char" skip nothing. In the message a tab
// stands as itself, CR and LF as #13 and #10, and the end of the input as the byte 0xFF. The
// "char" operation prints the code of what it read, so 'x' gives 120.
TEST(CoreExactLayout, CharactersLineEndsAndEnd) {
    // The line end is where the modes part: strict takes CR LF and nothing else, while lenient
    // also takes LF, 0x1A and the end of the input, the last as often as asked. A lone CR fails in
    // both modes. The "eof" check accepts a 0x1A with data behind it, but no blank or extra line
    // end.
    checkAll({
        {"space", " 1", strict({"space", "int"}), "space\n1\n", 0},
        {"tab for a space", "\t", strict({"space"}),
         failStdin("Unexpected character '\t', but ' ' expected"), 3},
        {"CR for a space", "\r", strict({"space"}),
         failStdin("Unexpected character #13, but ' ' expected"), 3},
        {"LF for a space", "\n", lenient({"space"}),
         failStdin("Unexpected character #10, but ' ' expected"), 3},
        {"end for a space", "", strict({"space"}),
         failStdin("Unexpected character '\xFF', but ' ' expected"), 3},
        {"expected character", "x", strict({"char", "x"}), "120\n", 0},
        {"lenient readChar skips nothing", " x", lenient({"char", "x"}),
         failStdin("Unexpected character ' ', but 'x' expected"), 3},
        {"strict CR LF", "\r\n", strict({"eoln", "eof"}), "eoln\neof\n", 0},
        {"strict LF", "\n", strict({"eoln"}), failStdin("Expected EOLN"), 3},
        {"strict CR then other", "\rx", strict({"eoln"}), failStdin("Expected EOLN"), 3},
        {"strict end", "", strict({"eoln"}), failStdin("Expected EOLN"), 3},
        {"strict 0x1A", "\x1A", strict({"eoln"}), failStdin("Expected EOLN"), 3},
        {"lenient LF, 0x1A and the end", "\n\x1A", lenient({"eoln", "eoln", "eoln"}),
         "eoln\neoln\neoln\n", 0},
        {"lenient lone CR", "\rx", lenient({"eoln"}), failStdin("Expected EOLN"), 3},
        {"lenient other byte", "x", lenient({"eoln"}), failStdin("Expected EOLN"), 3},
        {"eof at the end", "", strict({"eof"}), "eof\n", 0},
        {"eof before 0x1A",
         "\x1A"
         "junk",
         strict({"eof", "rest"}), "eof\n[junk]\n", 0},
        {"blank after the end", " ", strict({"eof"}), failStdin("Expected EOF"), 3},
        {"extra line end", "\r\n", lenient({"eof"}), failStdin("Expected EOF"), 3},
    });
}

TEST(CoreExactLayout, StrictSegmentLine) {
    // One list of operations serves every case, so the lines printed before the failure tell which
    // read refused the input. With two blanks "space" takes the first and the second "int" fails
    // on the other; with a trailing blank both numbers are read and "eoln" fails.
    const std::vector<std::string> ops = {"int", "space", "int", "eoln", "eof"};
    checkAll({
        {"exact line", "5 7\r\n", strict(ops), "5\nspace\n7\neoln\neof\n", 0},
        {"two blanks", "5  7\r\n", strict(ops),
         "5\nspace\n" + failStdin("Unexpected white-space - token expected"), 3},
        {"tab", "5\t7\r\n", strict(ops),
         "5\n" + failStdin("Unexpected character '\t', but ' ' expected"), 3},
        {"leading blank", " 5 7\r\n", strict(ops),
         failStdin("Unexpected white-space - token expected"), 3},
        {"trailing blank", "5 7 \r\n", strict(ops), "5\nspace\n7\n" + failStdin("Expected EOLN"),
         3},
        {"LF only", "5 7\n", strict(ops), "5\nspace\n7\n" + failStdin("Expected EOLN"), 3},
        {"no line end", "5 7", strict(ops), "5\nspace\n7\n" + failStdin("Expected EOLN"), 3},
        {"extra line", "5 7\r\n\r\n", strict(ops),
         "5\nspace\n7\neoln\n" + failStdin("Expected EOF"), 3},
    });
}

// A line is returned without its end, and blanks and zero bytes in it are kept. Unlike the "eoln"
// check, a lenient line read also ends at a lone CR, so "a\rb\r\rc" holds four lines, the third
// empty. Past the end of the input it returns empty lines and does not fail, whereas a strict read
// fails if CR LF is missing.
TEST(CoreLines, Reads) {
    checkAll({
        {"strict line", "abc\r\nd", strict({"line", "rest"}), "[abc]\n[d]\n", 0},
        {"strict empty line", "\r\n", strict({"line", "eof"}), "[]\neof\n", 0},
        {"strict LF", "abc\n", strict({"line"}), failStdin("Expected EOLN"), 3},
        {"strict last line without end", "abc", strict({"line"}), failStdin("Expected EOLN"), 3},
        {"strict line before 0x1A", "a\x1A", strict({"line"}), failStdin("Expected EOLN"), 3},
        {"blanks belong to the line", " a b \t\r\n", strict({"line"}), "[ a b \t]\n", 0},
        {"lenient line ends", "a\nb\r\nc", lenient({"line", "line", "line", "line"}),
         "[a]\n[b]\n[c]\n[]\n", 0},
        {"lenient empty input", "", lenient({"line", "line"}), "[]\n[]\n", 0},
        {"lenient lone CR moves on", "a\rb\r\rc", lenient({"line", "line", "line", "line"}),
         "[a]\n[b]\n[]\n[c]\n", 0},
        {"lenient 0x1A ends a line",
         "a\x1A"
         "b",
         lenient({"line", "line"}), "[a]\n[b]\n", 0},
        {"zero bytes belong to the line", "a\0b\n"s, lenient({"line"}), "[a\0b]\n"s, 0},
        {"nextLine drops lines, quiet at the end", "x\ny",
         lenient({"next", "line", "next", "next"}), "next\n[y]\nnext\nnext\n", 0},
        {"strict nextLine", "x\r\ny\n", strict({"next", "next"}),
         "next\n" + failStdin("Expected EOLN"), 3},
    });
}

TEST(CoreReals, Agreement) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double expected, result, maxError;
        bool agree;
    };
    // An answer agrees if its absolute or its relative error is within maxError. For 1e7, a
    // difference of 5 is 5e-7 relative and passes 1e-6; a difference of 20 is 2e-6 and fails. Huge
    // values skip this: 1e200 and 1e150 agree as infinities of one sign, though their relative
    // error is almost 1. NaN agrees with NaN alone.
    const std::vector<Row> rows = {
        {1.0, 1.0000001, 1e-6, true},  // absolute
        {1e7, 1e7 + 5, 1e-6, true},    // relative
        {1e7, 1e7 + 20, 1e-6, false},
        {-100, -100.5, 0.01, true},  // relative with a negative expectation
        {-100, -102, 0.01, false},
        {1, 1.5, 0.1, false},
        {1e200, 1e150, 0.1, true},  // both count as infinite
        {-1e200, -1e101, 0.1, true},
        {-1e200, 1e150, 0.1, false},
        {1e200, -1e150, 0.1, false},
        {1e200, 5, 0.1, false},
        {5, 1e101, 0.1, false},
        {nan, nan, 0.1, true},
        {nan, 1, 0.1, false},
        {1, nan, 0.1, false},
    };
    for (const Row& row : rows) {
        // The values are printed on failure because the expectation names just the row's fields,
        // which would not tell which row failed.
        EXPECT_EQ(doublesAgree(row.expected, row.result, row.maxError), row.agree)
            << row.expected << " " << row.result << " " << row.maxError;
    }
}

TEST(CoreReals, Error) {
    struct Row {
        double expected, result, error;
    };
    // The error is the smaller of the absolute and the relative one. For 1000 and 1001 these are 1
    // and 0.001, so 0.001; for 0.5 and 0.25 they are 0.25 and 0.5, so 0.25. An expected 0 leaves
    // the absolute error, 5, with no division by zero. For -4 and -2 the relative error uses the
    // magnitude: 2 / 4 = 0.5.
    for (Row row : {Row{0, 5, 5}, Row{1000, 1001, 0.001}, Row{2, 1, 0.5}, Row{0.5, 0.25, 0.25},
                    Row{1e-10, 1, 1 - 1e-10}, Row{-4, -2, 0.5}}) {
        // Compared to within a few units in the last place, since quotients such as 1 / 1000 are
        // rounded.
        EXPECT_DOUBLE_EQ(doubleError(row.expected, row.result), row.error)
            << row.expected << " " << row.result;
    }
}

// Integers are written out in full, doubles with six significant digits, so the argument's type
// decides the text: 1000000000LL stays whole, but 1e6 as a double becomes 1e+06.
TEST(CoreNumberText, AsMessagesShowNumbers) {
    EXPECT_EQ(numberText(0), "0");
    EXPECT_EQ(numberText(-5), "-5");
    EXPECT_EQ(numberText(int32_t(INT32_MIN)), "-2147483648");
    EXPECT_EQ(numberText(int64_t(INT64_MIN)), "-9223372036854775808");
    // long long is tested beside int64_t because on some platforms int64_t is long, a different
    // type of the same size, and a call must work with either.
    EXPECT_EQ(numberText(1000000000LL), "1000000000");
    struct Row {
        double value;
        const char* text;
    };
    // 100000 has six digits and stays plain; 1e6 needs a seventh and switches to the exponent
    // form. 1234567 is rounded to 1.23457e+06, so a message may show fewer digits than the value
    // has.
    for (Row row : {Row{0.5, "0.5"}, Row{1.5, "1.5"}, Row{100000, "100000"}, Row{1e6, "1e+06"},
                    Row{1234567, "1.23457e+06"}, Row{-0.25, "-0.25"}, Row{1e-5, "1e-05"}}) {
        EXPECT_EQ(numberText(row.value), row.text);
    }
}

}  // namespace

namespace {

TEST(CoreListReads, CountValuesSeparatedAsTheModeDemands) {
    // Elements are counted from 0: in "1 9 3" the 9 is the second value and is reported as a[1].
    const std::string named =
        "Integer parameter [name=a[1]] equals to 9, violates the range [0, 5]";
    // In strict mode the list read takes exactly one blank between values and none after the last,
    // so the caller goes on with its own "space" or "eoln". The output puts a blank before each
    // value, hence "[ 1 2 3]" and "[]". A count of 0 touches no input: "get" still finds the 'x',
    // code 120. A negative count is refused before anything is read.
    checkAll({
        {"strict, one blank between", "1 2 3\r\n", strict({"ints", "3", "0", "5", "a", "eoln"}),
         "[ 1 2 3]\neoln\n", 0},
        {"strict, two blanks", "1  2", strict({"ints", "2", "0", "5", "a"}),
         failStdin("Unexpected white-space - token expected"), 3},
        {"strict, the blank is the caller's after the last", "1 2 ",
         strict({"ints", "2", "0", "5", "a", "space"}), "[ 1 2]\nspace\n", 0},
        {"lenient, any blanks", " 1\n\t2\r\n 3", lenient({"ints", "3", "0", "5", "a"}),
         "[ 1 2 3]\n", 0},
        {"none", "x", strict({"ints", "0", "0", "5", "a", "get"}), "[]\n120\n", 0},
        {"element named by index", "1 9 3", strict({"ints", "3", "0", "5", "a"}), failStdin(named),
         3},
        {"no name, plain message", "1 9", lenient({"ints", "2", "0", "5", ""}),
         failStdin("Integer 9 violates the range [0, 5]"), 3},
        {"too few values", "1 2", lenient({"ints", "3", "0", "5", "a"}),
         failStdin("Unexpected end of file - int32 expected"), 3},
        {"int32 syntax", "1 4294967296", lenient({"ints", "2", "0", "5", "a"}),
         failStdin("Expected int32, but \"4294967296\" found"), 3},
        {"64-bit values", "-9223372036854775808 9223372036854775807",
         strict({"longs", "2", "-9223372036854775808", "9223372036854775807", "b"}),
         "[ -9223372036854775808 9223372036854775807]\n", 0},
        {"64-bit element named", "5 -6", strict({"longs", "2", "0", "10", "b"}),
         failStdin("Integer parameter [name=b[1]] equals to -6, violates the range [0, 10]"), 3},
        {"negative count is the program's fault", "1", lenient({"ints", "-1", "0", "5", "a"}),
         "FAIL InStream::readInts/readLongs: count must not be negative\n", 3},
    });
}

// Up to 500 bytes a token is quoted whole; beyond, its head, a cut mark and its length.
TEST(CoreTokens, LongTokensAreQuotedCut) {
    const std::string head(500, '7');
    // The cut mark stands inside the quotes and the length outside them. The length is that of the
    // whole token, 501 bytes, not of the 500 that are shown.
    const std::string cut = "\"" + head + "...\" (501 bytes)";
    // The first two cases sit on either side of the limit. In the double case the byte that makes
    // the token invalid is the 501st, so it falls to the cut and the message does not show it.
    checkAll({
        {"500 bytes whole", head, lenient({"long"}), integerError(head), 3},
        {"501 bytes cut", head + "7", lenient({"long"}),
         failStdin("Expected integer, but " + cut + " found"), 3},
        {"int32 message", head + "7", lenient({"int"}),
         failStdin("Expected integer, but " + cut + " found"), 3},
        {"double message", head + "x", lenient({"double"}),
         failStdin("Expected double, but " + cut + " found"), 3},
    });
    // A token of many megabytes costs a message of a few hundred bytes.
    const std::string huge(20 << 20, '1');
    // 20 << 20 is 20971520 bytes, and the message gives that number after the first 500 digits.
    // The token spans many refills, so its length must be counted over all of them.
    checkAll({{"20 MiB token", huge, lenient({"int"}),
               failStdin("Expected integer, but \"" + std::string(500, '1') + "...\" (" +
                         std::to_string(huge.size()) + " bytes) found"),
               3}});
}

// A failed strict read also writes where it started, on standard error.
std::string at(long line, long column) {
    // Lines and columns count from 1. The text ends with a line feed, which atCr in the line-end
    // test removes to add its reason.
    return "First byte not accepted: line " + std::to_string(line) + ", column " +
           std::to_string(column) + "\n";
}

// A case that ends with exit status 3 and the given standard error.
Case failing(const char* title, const std::string& input, std::vector<std::string> ops,
             const std::string& out, const std::string& err, core_cases::Files files = {}) {
    // The output given here includes what the operations before the failing one printed, so it
    // also pins down which read failed. An empty err demands that standard error stays silent.
    return Case{title, input, std::move(ops), out, 3, std::move(files), std::nullopt, err};
}

TEST(CoreFailurePosition, StrictReadsReportWhere) {
    const std::vector<std::string> pair = {"int", "eoln", "int", "space", "int"};
    // The position is that of the first byte refused, not of where reading stopped. In "1  2" the
    // second blank is column 3; for 99 out of range it is the first 9, also column 3; for "5 7 "
    // before the line end it is the blank in column 4. A pattern failure points into the line, at
    // the 'c' of "acd", and names the byte.
    checkAll({
        failing("white-space where a token starts", "5\r\n1  2\r\n", strict(pair),
                "5\neoln\n1\nspace\n" + failStdin("Unexpected white-space - token expected"),
                at(2, 3)),
        failing(
            "a value out of range: its first byte", "5\r\n1 99\r\n",
            strict({"int", "eoln", "int", "space", "int-range", "0", "10", "x"}),
            "5\neoln\n1\nspace\n" +
                failStdin("Integer parameter [name=x] equals to 99, violates the range [0, 10]"),
            at(2, 3)),
        failing("a missing line end", "5 7 \r\n", strict({"int", "space", "int", "eoln"}),
                "5\nspace\n7\n" + failStdin("Expected EOLN"), at(1, 4)),
        failing("data after the end", "5\r\n\r\n", strict({"int", "eoln", "eof"}),
                "5\neoln\n" + failStdin("Expected EOF"), at(2, 1)),
        failing("a wrong character at the end", "5", strict({"int", "space"}),
                "5\n" + failStdin("Unexpected character '\xFF', but ' ' expected"), at(1, 2)),
        failing("a line off its pattern: its first byte that does not fit", "ab\r\nacd\r\n",
                strict({"line-pattern", "[ab]+", "line-pattern", "[ab]+"}),
                "[ab]\n" + failStdin("Line \"acd\" doesn't correspond to pattern \"[ab]+\""),
                "First byte not accepted: line 2, column 2: byte 'c' does not fit the pattern\n"),
        failing("lenient reads say nothing more", "5\r\nx", lenient({"int", "int"}),
                "5\n" + failStdin("Expected integer, but \"x\" found"), ""),
    });
}

// Positions stay exact where the reads cross buffer refills: line ends in dropped chunks, a
// token that started in an earlier chunk, a CR pushed back in front of a chunk; for a file,
// which is read again, and for a pipe.
TEST(CoreFailurePosition, AcrossBufferRefills) {
    const std::string line(30000, 'a');
    std::string lines;
    for (int i = 0; i < 5; ++i) lines += line + "\r\n";
    const std::string cutToken = "\"" + std::string(500, 'b') + "...\" (100000 bytes)";
    // Puts the operation that opens t.txt as a strict stream in front of the reads. Standard input
    // stays empty in these cases.
    auto inFile = [](std::vector<std::string> ops) {
        ops.insert(ops.begin(), {"file", "t.txt", "0", "strict"});
        return ops;
    };
    auto failFile = [](const std::string& message) { return "FAIL " + message + " (t.txt)\n"; };
    auto inPipe = [](std::vector<std::string> ops) {
        ops.insert(ops.begin(), {"pipe", "t.txt", "0", "strict"});
        return ops;
    };
    // A pipe is reported as "untitled", where a file is reported by its name.
    auto failPipe = [](const std::string& message) { return "FAIL " + message + " (untitled)\n"; };
    const std::string fiveNext = "next\nnext\nnext\nnext\nnext\n";
    checkAll({
        failing("lines counted over three chunks", "",
                inFile({"next", "next", "next", "next", "next", "int", "space", "int"}),
                fiveNext + "1\nspace\n" + failFile("Expected integer, but \"x\" found"), at(6, 3),
                {{"t.txt", lines + "1 x\r\n"}}),
        // A pipe cannot be read again: the counts kept at each refill serve instead.
        failing("lines counted over chunks of a pipe", "",
                inPipe({"next", "next", "next", "next", "next", "int", "space", "int"}),
                fiveNext + "1\nspace\n" + failPipe("Expected integer, but \"x\" found"), at(6, 3),
                {{"t.txt", lines + "1 x\r\n"}}),
        failing("a token from an earlier chunk of a pipe", "",
                inPipe({"next", "int", "space", "int"}),
                "next\n1\nspace\n" + failPipe("Expected integer, but " + cutToken + " found"),
                at(2, 3), {{"t.txt", "x\r\n1 " + std::string(100000, 'b') + "\r\n"}}),
        failing("a token from an earlier chunk", "", inFile({"next", "int", "space", "int"}),
                "next\n1\nspace\n" + failFile("Expected integer, but " + cutToken + " found"),
                at(2, 3), {{"t.txt", "x\r\n1 " + std::string(100000, 'b') + "\r\n"}}),
    });
    // With chunks of 65536 bytes these lengths put the CR on the last byte of the first chunk, on
    // the first byte of the second and on the last byte of the second. In the first and third case
    // the byte after the CR arrives with the next refill.
    for (long before : {65535, 65536, 131071}) {
        const std::string run(size_t(before), 'a');
        const core_cases::Files files = {{"t.txt", run + "\rX"}};
        // The X after the CR shows that this is no line end, and the failure must point at the CR,
        // in column before + 1. In the second case "ateoln" looks at the same bytes first and
        // answers false; it has to put the CR back, or the "eoln" after it would report the X.
        checkAll({
            failing("CR at a refill, line end failed", "", inFile({"token", "eoln"}),
                    "[" + run + "]\n" + failFile("Expected EOLN"), at(1, before + 1), files),
            failing("CR pushed back in front of a chunk", "", inFile({"token", "ateoln", "eoln"}),
                    "[" + run + "]\nfalse\n" + failFile("Expected EOLN"), at(1, before + 1), files),
        });
    }
}

// The line end of the strict reads: CR LF by default, LF alone with --line-ends=lf (or
// korvex::setLineEnds). In LF mode a CR is no part of a line end: a CR LF test fails its first
// line end at the CR, and the position line says why.
TEST(CoreLineEnds, LfAloneOrCrLf) {
    // Registers through the command line option, so the operations that follow run on a strict
    // stream whose lines end with LF.
    const auto lf = [](std::vector<std::string> ops) {
        ops.insert(ops.begin(), {"validation", "--line-ends=lf"});
        return ops;
    };
    const std::string crRefused = ": byte 0x0D (CR) where the line ends with LF alone\n";
    const auto atCr = [&crRefused](long line, long column) {
        std::string where = at(line, column);
        return where.substr(0, where.size() - 1) + crRefused;
    };
    // The line-end tests must not consume what they refuse: after "ateoln" says false, "rest"
    // still prints the CR LF. The reason about the CR is expected only where a CR is the refused
    // byte; a missing line end gives the bare position. A line with a CR fails as a line end
    // before its pattern is tried. The call in code overrides the option, as "crlf" after
    // --line-ends=lf shows, and a bad option value fails before any read.
    checkAll({
        {"LF ends a line", "5 7\n", lf({"int", "space", "int", "eoln", "eof"}),
         "5\nspace\n7\neoln\neof\n", 0},
        {"whole lines", "abc\n\nd\n", lf({"line", "line", "line", "eof"}), "[abc]\n[]\n[d]\neof\n",
         0},
        {"a line of its pattern", "ab\n", lf({"line-pattern", "[ab]+", "eof"}), "[ab]\neof\n", 0},
        {"the line-end test leaves CR LF as it is", "\r\n", lf({"ateoln", "rest"}),
         "false\n[\r\n]\n", 0},
        {"nor are the end and 0x1A line ends", "\x1A", lf({"ateoln", "eof", "ateoln"}),
         "false\neof\nfalse\n", 0},
        {"blanks then LF", " \t\nz", lf({"eolnspaces", "rest"}), "true\n[z]\n", 0},
        failing("CR LF after a number: refused at the CR", "5\r\n", lf({"int", "eoln"}),
                "5\n" + failStdin("Expected EOLN"), atCr(1, 2)),
        failing("CR LF after a line", "a\nabc\r\n", lf({"line", "line"}),
                "[a]\n" + failStdin("Expected EOLN"), atCr(2, 4)),
        failing("a CR inside a line", "a\rb\n", lf({"line"}), failStdin("Expected EOLN"),
                atCr(1, 2)),
        failing("a pattern-checked line is refused at the CR, not by its pattern", "ab\r\n",
                lf({"line-pattern", "[ab]+"}), failStdin("Expected EOLN"), atCr(1, 3)),
        failing("no line end at all", "5", lf({"int", "eoln"}), "5\n" + failStdin("Expected EOLN"),
                at(1, 2)),
        // CR LF, the default, also by name; registration without arguments reads no option.
        {"crlf by name",
         "5\r\n",
         {"validation", "--line-ends=crlf", "int", "eoln", "eof"},
         "5\neoln\neof\n",
         0},
        failing("crlf by name refuses LF", "5\n", {"validation", "--line-ends=crlf", "int", "eoln"},
                "5\n" + failStdin("Expected EOLN"), at(1, 2)),
        failing("registerValidation() ignores the option", "5\n",
                {"validation-plain", "--line-ends=lf", "int", "eoln"},
                "5\n" + failStdin("Expected EOLN"), at(1, 2)),
        // The call in code, also after the option; lenient streams take both line ends anyway.
        {"setLineEnds", "5\n", strict({"lf", "int", "eoln", "eof"}), "5\neoln\neof\n", 0},
        {"setLineEnds after the option", "5\r\n", lf({"crlf", "int", "eoln", "eof"}),
         "5\neoln\neof\n", 0},
        {"lenient with lf", "1\r\n2\n", lenient({"lf", "int", "eoln", "int", "eoln"}),
         "1\neoln\n2\neoln\n", 0},
        // A value the option does not know, or none.
        {"unknown value",
         "5\n",
         {"validation", "--line-ends=cr"},
         "FAIL Option --line-ends=cr: expected lf or crlf\n",
         3},
        {"no value",
         "5\n",
         {"validation", "--line-ends"},
         "FAIL Option --line-ends is given without a value: pass --line-ends=lf or "
         "--line-ends=crlf\n",
         3},
    });
}

}  // namespace
