/*
 * Checks both ways of reading a decimal token, whole through readDecimal and byte by byte through
 * a DecimalReader, against models independent of them: a regular expression says which tokens are
 * numbers, strtod gives their value and range. Short strings are enumerated completely, long ones
 * are drawn at random from a fixed seed, and far-out digits, range and sign have cases of their
 * own. Values are compared by their bytes, so a result one rounding step off, or a zero of the
 * wrong sign, fails.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>

#include "default_output_validator/decimal.h"

namespace {

using dov::DecimalReader;
using Kind = DecimalReader::Kind;

// The notation, written as a regular expression: the model the reader must agree with.
const std::regex kNotation("[+-]?([0-9]*\\.[0-9]+|[0-9]+\\.|[0-9]+)([Ee][+-]?[0-9]+)?");

// Byte by byte, as a streamed token is read.
Kind readStreamed(const std::string& token, double& value) {
    DecimalReader reader;
    // The cast keeps bytes above 127 from becoming negative where char is signed.
    for (const char c : token) reader.add(static_cast<unsigned char>(c));
    return reader.finish(value);
}

// What the C library makes of a token of the notation, which it reads exactly however long.
Kind reference(const std::string& token, double& value) {
    errno = 0;
    // The end pointer is dropped, so the token must already match kNotation: strtod would also
    // take "0x10" or the 1 of "1x".
    value = std::strtod(token.c_str(), nullptr);
    // On overflow strtod returns an infinity; a token too near 0, such as 1e-400, gives a finite
    // 0.
    return std::isinf(value) ? Kind::outOfRange : Kind::finite;
}

void expectSameDouble(double got, double want, const std::string& token) {
    // == would take 0.0 and -0.0 for the same value.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
        << token.substr(0, 200) << ": " << got << " instead of " << want;
}

TEST(Decimal, RecognisesTheNotationExactly) {
    // Every string of up to five bytes over the notation's alphabet, and some beside it.
    const std::string alphabet = "05.eE+-x";
    std::string token;
    // A std::function, because the lambda calls itself by name. Each call checks the token as it
    // stands before extending it, so one call with length 5 covers the empty string and 8 + 64 +
    // 512 + 4096 + 32768 longer ones.
    const std::function<void(size_t)> every = [&](size_t length) {
        double fast = 0, streamed = 0;
        const bool model = std::regex_match(token, kNotation);
        EXPECT_EQ(dov::readDecimal(token, fast) != Kind::notDecimal, model) << token;
        EXPECT_EQ(readStreamed(token, streamed) != Kind::notDecimal, model) << token;
        if (length == 0) return;
        for (const char c : alphabet) {
            token.push_back(c);
            every(length - 1);
            // All levels share one token; each must leave it as it found it.
            token.pop_back();
        }
    };
    every(5);
    // Spellings strtod or other languages know, blanks at either end, and a digit outside ASCII.
    for (const char* other : {"inf", "nan", "infinity", "0x10", "1d5", " 1", "1 ", "١"}) {
        double value = 0;
        EXPECT_EQ(dov::readDecimal(other, value), Kind::notDecimal) << other;
    }
}

// A random token of the notation: short or long digit runs, leading zeros, any exponent.
std::string randomNumber(std::mt19937_64& rng) {
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    const auto digits = [&](int most) {
        std::string run;
        const int lengths[] = {0, 1, 2, 5, 17, 30, 40, 400, 1000, 5000};
        int length = std::min(most, lengths[pick(10)]);
        const bool zeros = pick(4) == 0;
        // One run in four is zeros up to its last digit, which stays random: leading zeros in the
        // whole part, a tiny value in the fraction.
        for (int i = 0; i < length; ++i)
            run += zeros && i < length - 1 ? '0' : "0123456789"[pick(10)];
        return run;
    };
    std::string token;
    if (pick(3) == 0) token += pick(2) ? '-' : '+';
    std::string whole = digits(5000), fraction = digits(5000);
    // The notation needs at least one digit.
    if (whole.empty() && fraction.empty()) whole = "7";
    token += whole;
    if (!fraction.empty() || pick(3) == 0) token += "." + fraction;
    if (whole.empty() && token.back() == '.') token += "5";
    if (pick(2)) {
        token += pick(2) ? 'e' : 'E';
        if (pick(2)) token += pick(2) ? '-' : '+';
        // Many exponents lie near the ends of the double range, about 1.8e308 and 4.9e-324;
        // pick(3) adds 0 to 2, so 308 becomes 308 to 310.
        const int exponents[] = {0, 5, 30, 290, 308, 309, 320, 324, 330, 400, 5000, 999999};
        token += std::to_string(exponents[pick(12)] + pick(3));
    }
    return token;
}

TEST(Decimal, ReadsTheNearestDoubleOfAnyLength) {
    std::mt19937_64 rng(20240507);
    for (int i = 0; i < 20000; ++i) {
        const std::string token = randomNumber(rng);
        // Guards the generator: strtod is a model only for tokens of the notation.
        ASSERT_TRUE(std::regex_match(token, kNotation)) << token;
        double want = 0, fast = 0, streamed = 0;
        const Kind kind = reference(token, want);
        EXPECT_EQ(dov::readDecimal(token, fast), kind) << token.substr(0, 200);
        EXPECT_EQ(readStreamed(token, streamed), kind) << token.substr(0, 200);
        if (kind != Kind::finite) continue;
        expectSameDouble(fast, want, token);
        expectSameDouble(streamed, want, token);
    }
}

TEST(Decimal, RoundsWhereOnlyADigitFarOutDecides) {
    // Halfway between 1 and the next double, then a 1 after a thousand zeros: only that digit
    // makes it round up, and it lies beyond the digits the reader keeps.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    // The bare half is an exact tie and goes to the even neighbour, 1; with the tail it must give
    // 1 + 2^-52.
    for (const std::string& tail : {std::string(""), std::string(1000, '0') + "1"}) {
        const std::string token = half + tail;
        double want = 0, fast = 0, streamed = 0;
        reference(token, want);
        EXPECT_EQ(dov::readDecimal(token, fast), Kind::finite);
        EXPECT_EQ(readStreamed(token, streamed), Kind::finite);
        expectSameDouble(fast, want, token);
        expectSameDouble(streamed, want, token);
    }
    double below = 0, above = 0;
    dov::readDecimal(half, below);
    dov::readDecimal(half + std::string(1000, '0') + "1", above);
    // Needs no C library: a reader that dropped the tail would return 1 twice.
    EXPECT_LT(below, above);
}

TEST(Decimal, TellsRangeAndSign) {
    struct Case {
        const char* token;
        Kind kind;
        double value;
    };
    // 2e-324 is less than half the smallest double, so it becomes 0, while 4.9e-324 rounds to that
    // double. The exponents of twenty nines do not fit 64 bits and still must fall on the right
    // side.
    const Case cases[] = {
        {"1.7976931348623157e308", Kind::finite, 1.7976931348623157e308},
        {"1.8e308", Kind::outOfRange, 0},
        {"-1e400", Kind::outOfRange, 0},
        {"1e99999999999999999999", Kind::outOfRange, 0},
        {"1e-99999999999999999999", Kind::finite, 0},
        {"4.9e-324", Kind::finite, 4.9e-324},
        {"2e-324", Kind::finite, 0},
        {"-0", Kind::finite, -0.0},
        {"-0.000e5", Kind::finite, -0.0},
        {"+.5", Kind::finite, 0.5},
        {"5.", Kind::finite, 5},
    };
    for (const Case& c : cases) {
        double value = 0;
        EXPECT_EQ(dov::readDecimal(c.token, value), c.kind) << c.token;
        if (c.kind == Kind::finite) expectSameDouble(value, c.value, c.token);
    }
}

}  // namespace
