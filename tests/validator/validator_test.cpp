// The validator on byte-exact test files: each case is a file, the exact console output and the
// exit status. A failure verdict is "FAIL " and the message; reading errors name stdin.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/colliding_segments.h"
#include "tests/common/harness.h"

namespace {

const std::string kFixtures = std::string(SOURCE_DIR) + "/tests/validator/fixtures/";

harness::Result validate(const std::string& test) {
    return harness::run(harness::bin("validator"), {}, test);
}

std::string failure(const std::string& message) { return "FAIL " + message + " (stdin)\n"; }

struct FixtureCase {
    const char* file;
    int status;
    std::string out;
};

TEST(Validator, FixtureFiles) {
    const std::vector<FixtureCase> cases = {
        {"valid_single", 0, ""},
        {"valid_bounds", 0, ""},
        {"valid_shared_ends", 0, ""},
        {"valid_ctrl_z_after_end", 0, ""},
        {"n_zero", 3, failure("Integer 0 violates the range [1, 100000]")},
        {"n_above_limit", 3, failure("Integer 100001 violates the range [1, 100000]")},
        {"n_not_integer", 3, failure("Expected integer, but \"abc\" found")},
        {"leading_zero", 3, failure("Expected integer, but \"007\" found")},
        {"plus_sign", 3, failure("Expected integer, but \"+7\" found")},
        {"minus_zero", 3, failure("Expected integer, but \"-0\" found")},
        {"empty_input", 3, failure("Unexpected end of file - token expected")},
        {"lf_line_ends", 3, failure("Expected EOLN")},
        {"lone_cr", 3, failure("Expected EOLN")},
        {"missing_last_eoln", 3, failure("Expected EOLN")},
        {"extra_eoln", 3, failure("Expected EOF")},
        {"more_lines", 3, failure("Expected EOF")},
        {"fewer_lines", 3, failure("Unexpected end of file - token expected")},
        {"two_blanks", 3, failure("Unexpected white-space - token expected")},
        {"tab_separator", 3, failure("Unexpected character '\t', but ' ' expected")},
        {"cr_lf_inside_line", 3, failure("Unexpected character #13, but ' ' expected")},
        {"lf_inside_line", 3, failure("Unexpected character #10, but ' ' expected")},
        {"leading_blank", 3, failure("Unexpected white-space - token expected")},
        {"trailing_blank", 3, failure("Expected EOLN")},
        {"empty_line", 3, failure("Unexpected white-space - token expected")},
        {"r_equals_l", 3, failure("Integer 3 violates the range [4, 1000000000]")},
        {"l_at_upper_limit", 3,
         failure("Integer 1000000000 violates the range [1000000001, 1000000000]")},
        {"l_below_limit", 3,
         failure("Integer -1000000001 violates the range [-1000000000, 1000000000]")},
        {"r_above_limit", 3, failure("Integer 1000000001 violates the range [1, 1000000000]")},
        // The duplicate is the validator's own verdict: no stream name behind it.
        {"duplicate", 3, "FAIL Segments is not different\n"},
        {"duplicate_before_later_defect", 3, "FAIL Segments is not different\n"},
    };
    const std::string work = harness::makeTempDir();
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string test = harness::readFile(kFixtures + c.file);
        ASSERT_TRUE(harness::fileExists(kFixtures + c.file));
        const harness::Result result = validate(test);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        // Asked for a bounds record, or given arguments it does not know, it says the same.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"--bounds=" + work + "/" + c.file}, {"--bounds", "x", "-"}}) {
            const harness::Result with = harness::run(harness::bin("validator"), args, test, work);
            EXPECT_EQ(with.status, result.status) << args[0];
            EXPECT_EQ(with.out, result.out) << args[0];
            EXPECT_EQ(with.err, result.err) << args[0];
        }
        // A valid test's record holds its values; an invalid one's nothing.
        const std::string record = harness::readFile(work + "/" + c.file);
        if (c.status == 0)
            EXPECT_EQ(record.rfind("korvex-bounds 1\nint n ", 0), 0u) << record;
        else
            EXPECT_EQ(record, "korvex-bounds 1\nend\n");
    }
}

// The record of the problem's example, worked out by hand: n, l and r with the bounds a valid
// test can reach (r's lower bound is l + 1), each segment's length, and the facts of its shape.
TEST(Validator, RecordsTheValuesAndFactsOfAValidTest) {
    const std::string work = harness::makeTempDir();
    const harness::Result result =
        harness::run(harness::bin("validator"), {"--bounds=bounds.txt"},
                     "5\r\n1 10\r\n2 12\r\n3 5\r\n3 4\r\n13 14\r\n", work);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(harness::readFile(work + "/bounds.txt"),
              "korvex-bounds 1\n"
              "int n 1 5 5 1 1 100000 100000 0 0\n"
              "int l 5 1 13 -1000000000 -1000000000 999999999 999999999 0 0\n"
              "int r 5 4 14 2 14 1000000000 1000000000 1 0\n"
              "int length 5 1 10 1 1 2000000000 2000000000 1 0\n"
              "int shared_left 1 1 1 0 0 1 1 0 1\n"
              "int shared_right 1 0 0 0 0 1 1 1 0\n"
              "int several_minimal 1 1 1 0 0 1 1 0 1\n"
              "int depth 1 3 3 1 1 5 5 0 0\n"
              "int several_outermost 1 1 1 0 0 1 1 0 1\n"
              "end\n");
    // One segment: at the top of the range, and no depth to speak of.
    harness::run(harness::bin("validator"), {"--bounds=one.txt"}, "1\r\n999999999 1000000000\r\n",
                 work);
    const std::string one = harness::readFile(work + "/one.txt");
    EXPECT_NE(
        one.find("int l 1 999999999 999999999 -1000000000 -1000000000 999999999 999999999 0 1\n"),
        std::string::npos)
        << one;
    EXPECT_EQ(one.find("depth"), std::string::npos) << one;
}

std::string segmentLine(int32_t l, int32_t r) {
    return std::to_string(l) + " " + std::to_string(r) + "\r\n";
}

// Full-size tests of two shapes: nested segments, and segments that all share one slot of a
// fixed hash table (quadratic for a set that probed by such a hash). Each valid as it is; then
// with one line repeating an earlier one, last or followed by a malformed line, which must
// still be the duplicate's verdict.
TEST(Validator, LargestTests) {
    segtest::Segments nested;
    for (int32_t k = 0; k < 100000; ++k) nested.push_back({-1000000000 + 3 * k, 1000000000 - k});
    const segtest::Segments colliding = segtest::collidingSegments(100000);
    for (const auto& [shape, segments] : {std::pair{"nested", nested}, {"colliding", colliding}}) {
        SCOPED_TRACE(shape);
        const harness::Result valid = validate(segtest::testText(segments));
        EXPECT_EQ(valid.status, 0);
        EXPECT_EQ(valid.out, "");

        segtest::Segments last = segments;
        last.back() = segments.front();
        segtest::Segments middle = segments;
        middle[60000] = segments[12345];
        std::string damaged = "100000\r\n";
        for (size_t k = 0; k < middle.size(); ++k)
            damaged += k == 60001 ? "x\r\n" : segmentLine(middle[k].first, middle[k].second);
        for (const std::string& test : {segtest::testText(last), damaged}) {
            const harness::Result duplicated = validate(test);
            EXPECT_EQ(duplicated.status, 3);
            EXPECT_EQ(duplicated.out, "FAIL Segments is not different\n");
        }
    }
}

// A second, naive reader decides only valid or not; random byte damage to small valid tests
// must get the same decision from the validator.
bool naiveValid(const std::string& test) {
    size_t pos = 0;
    auto number = [&](int64_t& value) {
        size_t start = pos;
        if (pos < test.size() && test[pos] == '-') ++pos;
        size_t digits = pos;
        while (pos < test.size() && test[pos] >= '0' && test[pos] <= '9') ++pos;
        const std::string text = test.substr(start, pos - start);
        const size_t count = pos - digits;
        if (count == 0 || count > 11) return false;
        if (test[digits] == '0' && (count > 1 || digits != start)) return false;
        value = std::stoll(text);
        return true;
    };
    auto literal = [&](const std::string& bytes) {
        if (test.compare(pos, bytes.size(), bytes) != 0) return false;
        pos += bytes.size();
        return true;
    };
    int64_t n = 0;
    if (!number(n) || n < 1 || n > 100000 || !literal("\r\n")) return false;
    std::set<std::pair<int64_t, int64_t>> seen;
    for (int64_t i = 0; i < n; ++i) {
        int64_t l = 0, r = 0;
        if (!number(l) || !literal(" ") || !number(r) || !literal("\r\n")) return false;
        if (l < -1000000000 || r > 1000000000 || l >= r || !seen.insert({l, r}).second)
            return false;
    }
    return pos == test.size() || test[pos] == '\x1a' || test[pos] == '\xff';
}

TEST(Validator, AgreesWithNaiveReaderOnDamagedTests) {
    std::mt19937 random(20240521);
    const std::string alphabet = "0123456789- \r\n\t+";
    int valid = 0, invalid = 0;
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(random() % 4);
        std::string test = std::to_string(n) + "\r\n";
        for (int i = 0; i < n; ++i) {
            const int32_t l = static_cast<int32_t>(random() % 7) - 3;
            test += segmentLine(l, l + 1 + static_cast<int32_t>(random() % 3));
        }
        const int damage = static_cast<int>(random() % 3);
        for (int d = 0; d < damage; ++d) {
            const size_t at = random() % test.size();
            const char byte = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0: test[at] = byte; break;
            case 1: test.insert(test.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
            default: test.erase(at, 1); break;
            }
        }
        SCOPED_TRACE(test);
        const bool expected = naiveValid(test);
        const harness::Result result = validate(test);
        EXPECT_EQ(result.status, expected ? 0 : 3);
        EXPECT_EQ(result.out.empty(), expected);
        ++(expected ? valid : invalid);
    }
    // Both decisions must have been exercised, or the comparison proves little.
    EXPECT_GT(valid, 0);
    EXPECT_GT(invalid, 0);
}

}  // namespace
