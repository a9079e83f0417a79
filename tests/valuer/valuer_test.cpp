/*
 * Runs the valuer program once per table row, with the row's text as its input, and compares exit
 * status, output and error output exactly. The builders above the test write a count followed by
 * triples of numbers, and the rows vary these to pin down the score, how loosely the numbers may
 * be laid out and which input is refused. Refused input still expects status 0 and the score 0,
 * with the reason in the error output.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/common/harness.h"

namespace {

// A refused input expects this line or unreadResult, then notRead, which has no line end. The
// whole error output is compared, so spelling and line ends count.
const std::string invalidAmount = "invalid amount of tests\n";
const std::string unreadResult = "can`t read check result\n";
const std::string notRead = "! ejudge check result wasn`t read";

// The count, then one line "status 0 0" per test: status 0 except for the tests in failed,
// which get failStatus.
std::string input(int count, const std::set<int>& failed = {}, const std::string& failStatus = "1",
                  int triples = -1) {
    std::string text = std::to_string(count) + "\n";
    // A negative triples stands for count, and a negative count then adds no lines, so input(-5)
    // is just "-5\n". Passing triples lets the count and the number of lines disagree.
    for (int t = 1; t <= (triples < 0 ? count : triples); ++t) {
        text += (failed.count(t) ? failStatus : "0") + " 0 0\n";
    }
    return text;
}

// 34 passed triples, then the given text as the 35th.
std::string lastTriple(const std::string& text) { return input(35, {}, "", 34) + text; }

// 34 passed triples around the given text as test 12's.
std::string twelfthTriple(const std::string& text) {
    // 11 triples, the given one and 23 more make 35. The replace turns the leading "11" into "35",
    // and substr(3) drops the second count, "23\n".
    return input(11, {}, "", 11).replace(0, 2, "35") + text + "\n" +
           input(23, {}, "", 23).substr(3);
}

TEST(Valuer, ScoresCheckResults) {
    struct Case {
        const char* name;
        std::string stdinData;
        std::string out, err;
        std::vector<std::string> args = {};
    };
    // The scores fit 5 points for each test from 28 on: failing all eight gives 100 - 8 * 5 = 60,
    // and a count of 30 has only three of them, 60 + 3 * 5 = 75. A failed test 2, 11, 12 or 27
    // leaves 30, and a failed test 1 costs nothing. The count 4294967331 is 2^32 + 35, which would
    // look like 35 if it wrapped.
    const Case cases[] = {
        {"all passed", input(35), "100", ""},
        {"test 28 failed", input(35, {28}), "95", ""},
        {"tests 28 to 35 failed", input(35, {28, 29, 30, 31, 32, 33, 34, 35}), "60", ""},
        {"test 12 failed with status 5", input(35, {12}, "5"), "30", ""},
        {"test 27 failed", input(35, {27}), "30", ""},
        {"test 2 failed", input(35, {2}), "30", ""},
        {"test 11 failed", input(35, {11}), "30", ""},
        {"test 1 failed", input(35, {1}), "100", ""},
        {"count 3, all passed", input(3), "0", ""},
        {"count 30, all passed", input(30), "75", ""},
        {"count 40, all passed", input(40), "100", ""},
        {"extra input after the last triple", input(35) + "1 1 1 junk", "100", ""},
        {"unused numbers never matter", twelfthTriple("0 -7 123456"), "100", ""},
        {"line structure does not matter",
         "35" + std::string(35, '\t') +
             [] {
                 // Each round adds one triple broken over a line end, so 35 rounds give the 105
                 // numbers needed.
                 std::string s;
                 for (int t = 0; t < 35; ++t) s += "0\r\n0 0 ";
                 return s;
             }(),
         "100", ""},
        {"numbers run together", "+35 " + lastTriple("0-1+2"), "100", ""},
        {"signed zero statuses", lastTriple("-0 +0 -0"), "100", ""},
        {"leading zeros", lastTriple("0000000000000000000000 0 0"), "100", ""},
        {"a letter after the last triple stays unread", lastTriple("0 0 7x"), "100", ""},
        {"largest status", twelfthTriple("2147483647 0 0"), "30", ""},
        {"smallest status", twelfthTriple("-2147483648 0 0"), "30", ""},
        {"arguments are ignored", input(35), "100", "", {"12", "--help"}},

        {"empty input", "", "0", invalidAmount + notRead},
        {"blanks only", " \n\t\r\n", "0", invalidAmount + notRead},
        {"count 0", "0\n", "0", invalidAmount + notRead},
        {"count -5", input(-5), "0", invalidAmount + notRead},
        {"count not a number", "x35\n" + input(35).substr(3), "0", invalidAmount + notRead},
        {"count beyond 32 bits", "4294967331\n" + input(35).substr(3), "0",
         invalidAmount + notRead},

        {"34 triples for 35 tests", input(35, {}, "", 34), "0", unreadResult + notRead},
        {"count 36 for 35 triples", input(36, {}, "", 35), "0", unreadResult + notRead},
        {"huge count, few triples", input(2147483647, {}, "", 3), "0", unreadResult + notRead},
        {"last triple cut short", lastTriple("0 0"), "0", unreadResult + notRead},
        {"stray letter in a triple", twelfthTriple("0 x 0"), "0", unreadResult + notRead},
        {"letter glued to a status", twelfthTriple("0x 0 0"), "0", unreadResult + notRead},
        {"sign without digits", twelfthTriple("- 0 0"), "0", unreadResult + notRead},
        {"status 2^32 does not wrap to 0", twelfthTriple("4294967296 0 0"), "0",
         unreadResult + notRead},
        {"status just above 32 bits", twelfthTriple("2147483648 0 0"), "0", unreadResult + notRead},
        {"status just below 32 bits", twelfthTriple("-2147483649 0 0"), "0",
         unreadResult + notRead},
        {"unused number beyond 32 bits", twelfthTriple("0 99999999999 0"), "0",
         unreadResult + notRead},
    };
    for (const Case& c : cases) {
        const harness::Result r = harness::run(harness::bin("valuer"), c.args, c.stdinData);
        // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which one
        // failed.
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

}  // namespace
