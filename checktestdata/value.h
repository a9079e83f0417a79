// The values of a checktestdata program: integers of any size, exact fractions (the language's
// floats) and byte strings. Integers that fit 64 bits stay in a machine word, so that reading and
// comparing the numbers of a large test costs no allocation; larger ones and all fractions go
// through GMP.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace ctd {

// A fault of the program found while it runs (a type mismatch, a division by zero, a value too
// large): the program, not the data, is wrong.
class EvalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest number a computation may make, in bits: a program that squares a value forty
// times stops with an error instead of filling the memory.
constexpr size_t kMaxResultBits = size_t{1} << 25;

class Value {
public:
    enum class Type { kInt, kFloat, kString };

    Value() : v_(int64_t{0}) {}
    static Value integer(int64_t i) { return Value(Storage(i)); }
    static Value integer(const mpz_class& z);
    static Value fraction(const mpq_class& q);  // q must be canonical
    static Value string(std::string s) { return Value(Storage(std::move(s))); }

    Type type() const;
    bool isInt() const { return v_.index() <= 1; }
    bool isNumber() const { return v_.index() <= 2; }
    bool isString() const { return v_.index() == 3; }
    bool isSmall() const { return v_.index() == 0; }
    int64_t small() const { return std::get<0>(v_); }
    const std::string& str() const { return std::get<3>(v_); }
    mpz_class toMpz() const;  // an integer
    mpq_class toMpq() const;  // a number

    // Arithmetic as the language defines it: integers stay integers (division truncates toward
    // zero, as does the remainder's sign), anything with a float is a fraction. Throws EvalError
    // on strings, a zero divisor, a remainder of floats or an oversized result.
    friend Value operator+(const Value& a, const Value& b);
    friend Value operator-(const Value& a, const Value& b);
    friend Value operator*(const Value& a, const Value& b);
    friend Value operator/(const Value& a, const Value& b);
    friend Value operator%(const Value& a, const Value& b);
    Value operator-() const;
    // base ^ exponent; the exponent a non-negative integer that fits an unsigned long.
    static Value power(const Value& base, const Value& exponent);

    // -1, 0 or 1: numbers by value (an integer against a float exactly), strings byte by byte.
    // Throws EvalError when a string meets a number.
    static int compare(const Value& a, const Value& b);

    // Appends a key that equals another value's key exactly when the values are equal (1 and
    // 1.0 alike): what UNIQUE and INARRAY compare.
    void appendKey(std::string& out) const;

    // The value as a message shows it: integers and terminating fractions in decimal, others as
    // p/q, strings quoted with escapes; cut to about max_chars.
    std::string text(size_t max_chars = 80) const;

    // The value as a count of loop rounds; throws EvalError unless it is an integer in
    // [0, 2^32 - 1]. what names the count in the message.
    uint32_t toCount(const char* what) const;

private:
    using Storage = std::variant<int64_t, mpz_class, mpq_class, std::string>;
    explicit Value(Storage v) : v_(std::move(v)) {}
    Storage v_;
};

// Text of a byte string as messages quote it: printable bytes as they are, others escaped.
std::string quoted(std::string_view bytes, size_t max_chars = 60);

}  // namespace ctd
