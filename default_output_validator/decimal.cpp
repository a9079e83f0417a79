/*
 * Turns the bytes of a token into the nearest double, or tells that they are no decimal number or
 * one too large. A token held whole goes to readDecimal, which checks the notation and lets
 * std::from_chars convert it when it is short; what that leaves goes through a DecimalReader.
 * There add drives a state machine byte by byte, digit gathers the significant digits and the
 * place of the point, and finish writes them as a bounded text for strtod. Both ways must accept
 * the same notation.
 */
#include "default_output_validator/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace dov {
namespace {

// Below the cap, one more digit gives at most about 1.1e16, so the step in add cannot overflow an
// int64_t however long the exponent is.
constexpr int64_t kExponentCap = int64_t{1} << 50;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Moves point_ along with the digits: 12.5 gives 125 and 2, 0.0012 gives 12 and -2. Zeros before
// the first significant digit are not stored, while whole digits past kKept still move the point.
void DecimalReader::digit(unsigned char c, bool fractional) {
    if (count_ == 0 && c == '0') {
        if (fractional) --point_;  // a zero between the point and the first significant digit
        return;
    }
    if (!fractional) ++point_;
    if (count_ < kKept)
        digits_[count_++] = static_cast<char>(c);
    else if (c != '0')
        dropped_ = true;
}

void DecimalReader::add(unsigned char c) {
    switch (state_) {
    case State::start:
    case State::sign:
        if (isDigit(c)) {
            digit(c, false);
            state_ = State::whole;
        } else if (c == '.') {
            // A state apart from point, since "5." is a number but "." and ".e5" are not.
            state_ = State::leadingPoint;
        } else if (state_ == State::start && (c == '+' || c == '-')) {
            negative_ = c == '-';
            state_ = State::sign;
        } else {
            state_ = State::failed;
        }
        return;
    case State::whole:
        if (isDigit(c))
            digit(c, false);
        else if (c == '.')
            state_ = State::point;
        else if (c == 'e' || c == 'E')
            state_ = State::e;
        else
            state_ = State::failed;
        return;
    case State::point:
    case State::leadingPoint:
    case State::fraction:
        if (isDigit(c)) {
            digit(c, true);
            state_ = State::fraction;
        } else if ((c == 'e' || c == 'E') && state_ != State::leadingPoint) {
            state_ = State::e;
        } else {
            state_ = State::failed;
        }
        return;
    case State::e:
        if (c == '+' || c == '-') {
            exponentNegative_ = c == '-';
            state_ = State::eSign;
            return;
        }
        [[fallthrough]];
    case State::eSign:
    case State::exponent:
        if (isDigit(c)) {
            exponent_ = exponent_ >= kExponentCap ? kExponentCap : exponent_ * 10 + (c - '0');
            state_ = State::exponent;
        } else {
            state_ = State::failed;
        }
        return;
    case State::failed: return;
    }
}

DecimalReader::Kind DecimalReader::finish(double& value) const {
    if (state_ != State::whole && state_ != State::point && state_ != State::fraction &&
        state_ != State::exponent)
        return Kind::notDecimal;
    const double zero = negative_ ? -0.0 : 0.0;
    if (count_ == 0) {
        value = zero;
        return Kind::finite;
    }
    // For 120e3 the digits are 120, point_ is 3 and the exponent 3: 0.120e6.
    const int64_t scale = point_ + (exponentNegative_ ? -exponent_ : exponent_);
    // 0.1e310 is above the largest double; 0.999e-330 is nearer 0 than the smallest one.
    if (scale > 309) return Kind::outOfRange;
    if (scale < -330) {
        value = zero;
        return Kind::finite;
    }
    std::string text = negative_ ? "-0." : "0.";
    text.append(digits_, count_);
    // Keeps the text above a halfway point that the kept digits alone could equal, where strtod
    // might round down.
    if (dropped_) text += '1';
    text += 'e';
    text += std::to_string(scale);
    value = std::strtod(text.c_str(), nullptr);
    return std::isinf(value) ? Kind::outOfRange : Kind::finite;
}

DecimalReader::Kind readDecimal(const char* begin, size_t length, double& value) {
    // Of the notation, and short: the library's conversion reads it as it stands.
    const char* p = begin;
    const char* const end = begin + length;
    const auto digits = [&p, end] {
        const char* const from = p;
        while (p < end && isDigit(static_cast<unsigned char>(*p))) ++p;
        return p - from;
    };
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* const unsigned_begin = p;
    ptrdiff_t significand = digits();
    if (p < end && *p == '.') {
        ++p;
        significand += digits();
    }
    bool decimal = significand > 0;
    if (decimal && p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        decimal = digits() > 0;
    }
    if (!decimal || p != end) return DecimalReader::Kind::notDecimal;
    if (length <= 64) {
        // The conversion takes no '+'.
        const char* const from = *begin == '+' ? unsigned_begin : begin;
        const std::from_chars_result read = std::from_chars(from, end, value);
        // from_chars reports too large and too small with the same error, so 1e999 and 1e-999 both
        // go on to the reader, which tells outOfRange from 0.
        if (read.ec == std::errc() && read.ptr == end) return DecimalReader::Kind::finite;
    }
    // Long, beyond the range or nearer 0 than a double: digit by digit.
    DecimalReader reader;
    for (const char* q = begin; q < end; ++q) reader.add(static_cast<unsigned char>(*q));
    return reader.finish(value);
}

}  // namespace dov
