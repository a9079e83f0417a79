// InStream and its reads: tokens, integers and reals with one exact rule set, the range-checked
// and fixed-form reads, the exact-layout and whole-line reads of validators, the pattern-checked
// reads; the three global streams; two helpers for comparing reals; and CaseSum, a bound on a
// sum over the cases of an input.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "bounds.h"
#include "pattern.h"
#include "stream.h"

// Reader of one input: the byte layer of stream.h (binding, bytes, line-end and end tests,
// quit) and the reads of tokens, numbers, exact layout, lines and patterns. Every error ends
// the program through this stream's quit.
class InStream : public korvex_internal::ByteStream {
public:
    // --- Tokens and numbers ----------------------------------------------------

    // Reads a token (bytes up to a blank, tab, CR, LF or the end); lenient mode skips
    // blanks first. Fails on the end ("Unexpected end of file") or a blank in strict mode.
    std::string readToken();
    // Reads a token and returns it as a 64-bit integer (no plus sign, no leading zero,
    // no -0). Fails with "Expected integer" / "Expected int64" and the end messages.
    long long readLong();
    // Reads a 64-bit integer in [minValue, maxValue]; out of range fails with
    // "Integer [parameter [name=...]] ... violates the range [min, max]".
    long long readLong(long long minValue, long long maxValue, const std::string& paramName = "");
    // Reads a token as a 32-bit integer; besides the readLong errors, a value outside
    // int32 fails with "Expected int32".
    int readInt();
    // Reads a 32-bit integer in [minValue, maxValue]; out of range fails with the
    // "Integer ... violates the range" message, naming paramName when it is given.
    int readInt(int minValue, int maxValue, const std::string& paramName = "");
    // Reads a token as one real number (sign, digits, point, exponent).
    // Fails with "Expected double" and the end messages.
    double readDouble();
    // Reads a real in [minValue, maxValue] (NaN passes); out of range fails with
    // "Double [parameter [name=...]] ... violates the range".
    double readDouble(double minValue, double maxValue, const std::string& paramName = "");
    // Reads a real in a fixed form and in [minValue, maxValue]: an optional minus, an integer
    // part without leading zeros, a point and minDecimals to maxDecimals digits (no point when
    // both are 0); no plus sign, no exponent, no negative zero, in both modes. Fails with
    // "Double [parameter [name=...]] ... violates the form: <the fault>", then as the
    // range-checked reads. Decimals outside 0 <= minDecimals <= maxDecimals end the program as
    // a failure.
    double readReal(double minValue, double maxValue, int minDecimals, int maxDecimals,
                    const std::string& paramName = "");
    // Reads count 32-bit integers in [minValue, maxValue], separated by one blank in strict
    // mode (nothing after the last) and by any blanks in lenient mode. Fails like the reads
    // of one integer; a value out of range is named paramName[i], i counted from 0 (no name when
    // paramName is empty). A negative count ends the program as a failure.
    std::vector<int> readInts(int count, int minValue, int maxValue,
                              const std::string& paramName = "");
    // The same for 64-bit integers.
    std::vector<long long> readLongs(int count, long long minValue, long long maxValue,
                                     const std::string& paramName = "");

    // Second names of readToken, readInt and readDouble, with identical behaviour.
    // They fail like the reads they stand for.
    std::string readWord() { return readToken(); }
    int readInteger() { return readInt(); }
    int readInteger(int minValue, int maxValue, const std::string& paramName = "") {
        return readInt(minValue, maxValue, paramName);
    }
    double readReal() { return readDouble(); }
    double readReal(double minValue, double maxValue, const std::string& paramName = "") {
        return readDouble(minValue, maxValue, paramName);
    }

    // --- Exact layout ----------------------------------------------------------

    // Reads one byte (no blanks skipped) that must equal expected, and returns it.
    // Fails with "Unexpected character ..., but 'expected' expected".
    char readChar(char expected);
    // Reads the one blank between two items: readChar(' ').
    // Fails like readChar.
    void readSpace();
    // Consumes a line end (strict: exactly CR LF, or LF alone by korvex::setLineEnds; lenient:
    // LF, CR LF, 0x1A or the end). Fails with "Expected EOLN".
    void readEoln();
    // Consumes the end of the input (or a 0x1A byte).
    // Fails with "Expected EOF" before any other byte.
    void readEof();
    // Reads the rest of the line and its line end (strict: required, CR LF or LF alone by
    // korvex::setLineEnds; lenient: optional, a lone CR counts as one). Fails with "Expected
    // line" without a file.
    std::string readLine();
    // readLine() with the result dropped.
    // Fails like readLine.
    void nextLine() { readLine(); }
    // Second name of readLine().
    // Fails like readLine.
    std::string readString() { return readLine(); }

    // --- Pattern-checked reads ---------------------------------------------------

    // Reads a line that must match the pattern text ptrn; fails with "Line ... doesn't
    // correspond to pattern" (naming paramName when given) and the readLine errors.
    std::string readLine(const std::string& ptrn, const std::string& paramName = "");
    // Reads a token that must match the pattern text ptrn; fails with "Token ... doesn't
    // correspond to pattern" (naming paramName when given) and the readToken errors.
    std::string readToken(const std::string& ptrn, const std::string& paramName = "");
    // Second names of the pattern-checked reads.
    // Fail like readLine(ptrn, paramName) and readToken(ptrn, paramName).
    std::string readString(const std::string& ptrn, const std::string& paramName = "") {
        return readLine(ptrn, paramName);
    }
    std::string readWord(const std::string& ptrn, const std::string& paramName = "") {
        return readToken(ptrn, paramName);
    }

private:
    // readInt's common case, read straight from the buffer; false (nothing consumed) for
    // anything it leaves to the general path.
    bool readPlainInt(int& result);
};

// Test input: standard input in strict mode for a validator, the first file of a
// checker's command line.
inline InStream inStream;
// Contestant's output (checkers). Unbound elsewhere, where the free quit still goes
// through it and, having role testInput, ends every verdict as _fail.
inline InStream outStream;
// Jury's answer: the third file of a checker's command line.
// Unbound in validators and generators.
inline InStream ansStream;

namespace korvex_internal {

inline bool outputComplete() { return outStream.eofAfterBlanks(); }
inline void closeStreams() {
    inStream.close();
    outStream.close();
    ansStream.close();
}
// Hands the streams to the verdict exit before main starts.
inline const bool streamsHooked =
    (streamHooks = {&outStream.role, &outStream.name, outputComplete, closeStreams}, true);

}  // namespace korvex_internal

// Decimal text of an integer as messages show it, with a minus sign when negative.
// Never fails.
template <typename T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0>
inline std::string numberText(T value) {
    return std::to_string(value);
}
// Text of a real as messages show it: general notation with six significant digits
// (0.5, 1.5, 100000, 1e+06). Never fails.
inline std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

namespace korvex_internal {

// Bytes of a token that a message quotes; a longer token is cut there.
constexpr size_t kQuotedTokenBytes = 500;

// A token as the number messages show it: quoted whole up to 500 bytes; a longer one as its
// first 500 bytes and "...", then its full length: "1234..." (300000000 bytes).
inline std::string quotedToken(const std::string& token) {
    if (token.size() <= kQuotedTokenBytes) return "\"" + token + "\"";
    return "\"" + token.substr(0, kQuotedTokenBytes) + "...\" (" + std::to_string(token.size()) +
           " bytes)";
}

}  // namespace korvex_internal

// Converts a whole token to a 64-bit integer: optional minus, digits, no leading zero,
// at most 20 characters. Fails through stream.quit with "Expected integer"/"Expected int64".
inline long long stringToLongLong(InStream& stream, const std::string& text) {
    const char* const kMinimum = "-9223372036854775808";
    if (text == kMinimum) return INT64_MIN;
    size_t n = text.size();
    if (n == 0) return 0;

    auto integerError = [&]() {
        korvex_internal::refuseInput(
            stream, _presentation_error,
            "Expected integer, but " + korvex_internal::quotedToken(text) + " found");
    };
    size_t first = 0;
    bool minus = false;
    if (n >= 2) {
        if (n > 20) integerError();
        if (text[0] == '-') {
            minus = true;
            first = 1;
        }
    }

    uint64_t value = 0;
    size_t leadingZeros = 0;
    bool onlyZeros = true;
    for (size_t i = first; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') integerError();
        if (c == '0' && onlyZeros)
            ++leadingZeros;
        else
            onlyZeros = false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > uint64_t(INT64_MAX)) integerError();
    if (leadingZeros > 0 && text != "0") integerError();

    long long result = minus ? -(long long)value : (long long)value;
    // Twenty digits can wrap all the way around to a positive value: only a result
    // that prints back to the token is the token's value.
    if (n >= 19 && std::to_string(result) != text)
        korvex_internal::refuseInput(
            stream, _presentation_error,
            "Expected int64, but " + korvex_internal::quotedToken(text) + " found");
    return result;
}

namespace korvex_internal {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a real number's text: [sign] integer digits [. fraction digits] [e|E [sign]
// exponent digits], each as a range of positions, end == begin when the part is absent.
struct RealParts {
    bool valid = false;  // the text is exactly one real of this form, with a digit somewhere
    char sign = 0;       // '+', '-' or none
    size_t integerBegin = 0, integerEnd = 0;
    bool point = false;
    size_t fractionBegin = 0, fractionEnd = 0;
    bool exponent = false;
};

// Splits text into the parts of a real. Valid exactly for the forms readDouble accepts: an
// optional sign, decimal digits with an optional point and at least one digit, an optional
// exponent made of e or E, an optional sign and at least one digit. Nothing else counts: no
// hexadecimal form, no nan, inf or infinity, no blank, no exponent mark without digits.
inline RealParts realParts(const std::string& text) {
    RealParts parts;
    const size_t n = text.size();
    size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) parts.sign = text[i++];
    parts.integerBegin = i;
    while (i < n && isDigit(text[i])) ++i;
    parts.integerEnd = parts.fractionBegin = parts.fractionEnd = i;
    if (i < n && text[i] == '.') {
        parts.point = true;
        parts.fractionBegin = ++i;
        while (i < n && isDigit(text[i])) ++i;
        parts.fractionEnd = i;
    }
    if (parts.integerEnd == parts.integerBegin && parts.fractionEnd == parts.fractionBegin)
        return parts;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        parts.exponent = true;
        if (++i < n && (text[i] == '+' || text[i] == '-')) ++i;
        const size_t digits = i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == digits) return parts;
    }
    parts.valid = i == n;
    return parts;
}

// The value of a text that realParts found valid, rounded as the C library's conversion rounds
// it (beyond the double range: an infinity or zero). False when the conversion does not take
// the whole text, as in a locale whose decimal point is not '.'.
inline bool realValue(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

}  // namespace korvex_internal

// Converts a whole token to a real: an optional sign, decimal digits with an optional point and
// at least one digit, an optional exponent. Fails through stream.quit with "Expected double".
inline double stringToDouble(InStream& stream, const std::string& text) {
    double value = 0;
    if (!korvex_internal::realParts(text).valid || !korvex_internal::realValue(text, value))
        korvex_internal::refuseInput(
            stream, _presentation_error,
            "Expected double, but " + korvex_internal::quotedToken(text) + " found");
    return value;
}

// Whether result agrees with expected within maxError, absolutely or relatively;
// values beyond +-1e100 count as infinite, NaN agrees only with NaN.
inline bool doublesAgree(double expected, double result, double maxError) {
    auto infinite = [](double v) { return v > 1e100 || v < -1e100; };
    if (std::isnan(expected)) return std::isnan(result);
    if (infinite(expected)) {
        if (expected > 0) return result > 0 && infinite(result);
        return result < 0 && infinite(result);
    }
    if (std::isnan(result) || infinite(result)) return false;
    if (std::fabs(result - expected) < maxError) return true;
    double a = expected * (1 - maxError);
    double b = expected * (1 + maxError);
    return std::fmin(a, b) < result && result < std::fmax(a, b);
}

// The smaller of the absolute and the relative error of result; only the absolute
// one when expected is within 1e-9 of zero.
inline double doubleError(double expected, double result) {
    double absolute = std::fabs(result - expected);
    if (std::fabs(expected) > 1e-9) return std::fmin(absolute, std::fabs(absolute / expected));
    return absolute;
}

namespace korvex_internal {

// The message of a read value that breaks a rule: "<named> [name=<name>] equals to <value>,
// <fault>", or without a name "<plain> <value> <fault>".
inline std::string valueFault(const std::string& named, const std::string& plain,
                              const std::string& value, const std::string& paramName,
                              const std::string& fault) {
    if (!paramName.empty())
        return named + " [name=" + paramName + "] equals to " + value + ", " + fault;
    return plain + " " + value + " " + fault;
}

// The range message shared by the integer and the real reads.
template <typename T>
[[noreturn]] inline void quitOutOfRange(InStream& stream, const char* kind, T value, T minValue,
                                        T maxValue, const std::string& paramName) {
    const std::string range = "[" + numberText(minValue) + ", " + numberText(maxValue) + "]";
    refuseInput(stream, _presentation_error,
                valueFault(std::string(kind) + " parameter", kind, numberText(value), paramName,
                           "violates the range " + range));
}

// Adds a value of a named strict read to the bounds record when one is kept (bounds.h); a read
// without it pays one test of a flag.
template <typename T>
inline void noteBounds(const InStream& stream, const std::string& paramName, T value, T minValue,
                       T maxValue) {
    if (__builtin_expect(boundsLog.recording, false) && stream.strict && !paramName.empty()) {
        if constexpr (std::is_integral<T>::value)
            boundsLog.add(paramName, (long long)value, (long long)minValue, (long long)maxValue);
        else
            boundsLog.add(paramName, double(value), double(minValue), double(maxValue));
    }
}

// A text for messages: up to 64 bytes as it is, a longer one as its first 30 bytes, "..."
// and its last 31 bytes.
inline std::string shortenText(const std::string& text) {
    if (text.size() <= 64) return text;
    return text.substr(0, 30) + "..." + text.substr(text.size() - 31);
}

// The message of a line or token that does not have the shape of ptrn.
inline std::string patternMismatch(const char* namedKind, const char* plainKind,
                                   const std::string& value, const std::string& ptrn,
                                   const std::string& paramName) {
    return valueFault(namedKind, plainKind, "\"" + shortenText(value) + "\"", paramName,
                      "doesn't correspond to pattern \"" + ptrn + "\"");
}

}  // namespace korvex_internal

inline std::string InStream::readToken() {
    using korvex_internal::isBlank;
    using korvex_internal::kEndByte;
    if (!strict) skipBlanks();
    markItem();
    char c = getChar();
    if (c == kEndByte || c == korvex_internal::kCtrlZ)
        refuse(_presentation_error, "Unexpected end of file - token expected");
    if (isBlank(c)) refuse(_presentation_error, "Unexpected white-space - token expected");
    std::string token(1, c);
    appendTokenBytes(token);
    return token;
}

inline long long InStream::readLong() {
    if (!strict && eofAfterBlanks())
        refuse(_presentation_error, "Unexpected end of file - int64 expected");
    return stringToLongLong(*this, readToken());
}

inline long long InStream::readLong(long long minValue, long long maxValue,
                                    const std::string& paramName) {
    long long value = readLong();
    if (value < minValue || value > maxValue)
        korvex_internal::quitOutOfRange(*this, "Integer", value, minValue, maxValue, paramName);
    korvex_internal::noteBounds(*this, paramName, value, minValue, maxValue);
    return value;
}

// The common case of readInt without building the token: an optional minus and one to ten
// digits without a leading zero, in int32, with the blank that ends the token already in the
// buffer. Anything else (a longer or odd token, one that reaches the buffer's end, an error)
// goes to the general path, which reads the same bytes and words every message.
inline bool InStream::readPlainInt(int& result) {
    const size_t end = len_;
    size_t p = pos_;
    if (p >= end) return false;
    const char* const bytes = buf_.data();
    const bool minus = bytes[p] == '-';
    p += minus;
    const size_t first = p;
    uint64_t value = 0;
    while (p < end && p - first < 10 && static_cast<unsigned char>(bytes[p] - '0') < 10)
        value = value * 10 + uint64_t(bytes[p++] - '0');
    if (p == first || p == end || !korvex_internal::isBlank(bytes[p])) return false;
    if (bytes[first] == '0' && (p - first > 1 || minus)) return false;
    const int64_t signedValue = minus ? -int64_t(value) : int64_t(value);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    pos_ = p;
    result = int(signedValue);
    return true;
}

inline int InStream::readInt() {
    // Blanks are skipped once here; the general path's own skip then finds none.
    if (!strict) skipBlanks();
    markItem();
    int plain;
    if (readPlainInt(plain)) return plain;
    if (!strict && eofAfterBlanks())
        refuse(_presentation_error, "Unexpected end of file - int32 expected");
    std::string token = readToken();
    long long value = stringToLongLong(*this, token);
    if (value < INT32_MIN || value > INT32_MAX)
        refuse(_presentation_error,
               "Expected int32, but " + korvex_internal::quotedToken(token) + " found");
    return int(value);
}

inline int InStream::readInt(int minValue, int maxValue, const std::string& paramName) {
    int value = readInt();
    if (value < minValue || value > maxValue)
        korvex_internal::quitOutOfRange(*this, "Integer", value, minValue, maxValue, paramName);
    korvex_internal::noteBounds(*this, paramName, value, minValue, maxValue);
    return value;
}

inline double InStream::readDouble() {
    if (!strict && eofAfterBlanks())
        refuse(_presentation_error, "Unexpected end of file - double expected");
    return stringToDouble(*this, readToken());
}

inline double InStream::readDouble(double minValue, double maxValue, const std::string& paramName) {
    double value = readDouble();
    if (value < minValue || value > maxValue)
        korvex_internal::quitOutOfRange(*this, "Double", value, minValue, maxValue, paramName);
    korvex_internal::noteBounds(*this, paramName, value, minValue, maxValue);
    return value;
}

namespace korvex_internal {

// What keeps a real's text from the form of readReal with these decimals; nothing when it has it.
inline std::string realFormFault(const std::string& text, const RealParts& parts, int minDecimals,
                                 int maxDecimals) {
    if (!parts.valid) return "not a real number";
    if (parts.sign == '+') return "a plus sign";
    if (parts.exponent) return "an exponent";
    const size_t integerDigits = parts.integerEnd - parts.integerBegin;
    if (integerDigits == 0) return "no digit before the point";
    if (integerDigits > 1 && text[parts.integerBegin] == '0') return "a leading zero";
    const size_t decimals = parts.fractionEnd - parts.fractionBegin;
    if (parts.point && maxDecimals == 0) return "a decimal point, where no decimals are allowed";
    if (parts.point && decimals == 0) return "a point without decimals";
    if (decimals < size_t(minDecimals) || decimals > size_t(maxDecimals)) {
        const std::string wanted =
            minDecimals == maxDecimals
                ? std::to_string(minDecimals)
                : std::to_string(minDecimals) + " to " + std::to_string(maxDecimals);
        return std::to_string(decimals) +
               (decimals == 1 ? " decimal, where " : " decimals, where ") + wanted +
               (wanted == "1" ? " is allowed" : " are allowed");
    }
    if (parts.sign == '-' && text.find_first_not_of("0.", parts.integerBegin) == std::string::npos)
        return "a negative zero";
    return "";
}

}  // namespace korvex_internal

inline double InStream::readReal(double minValue, double maxValue, int minDecimals, int maxDecimals,
                                 const std::string& paramName) {
    if (minDecimals < 0 || maxDecimals < minDecimals)
        failWith(
            "InStream::readReal(minValue, maxValue, minDecimals, maxDecimals, name): decimals "
            "must satisfy 0 <= minDecimals <= maxDecimals");
    if (!strict && eofAfterBlanks())
        refuse(_presentation_error, "Unexpected end of file - double expected");
    const std::string token = readToken();
    std::string fault = korvex_internal::realFormFault(token, korvex_internal::realParts(token),
                                                       minDecimals, maxDecimals);
    double value = 0;
    if (fault.empty() && !korvex_internal::realValue(token, value)) fault = "not a real number";
    if (!fault.empty())
        refuse(_presentation_error,
               korvex_internal::valueFault("Double parameter", "Double",
                                           korvex_internal::quotedToken(token), paramName,
                                           "violates the form: " + fault));
    if (value < minValue || value > maxValue)
        korvex_internal::quitOutOfRange(*this, "Double", value, minValue, maxValue, paramName);
    korvex_internal::noteBounds(*this, paramName, value, minValue, maxValue);
    return value;
}

inline char InStream::readChar(char expected) {
    char c = getChar();
    if (c == expected) return c;
    // The refused byte was consumed, unless it was the end.
    mark_ = offset() - (c == korvex_internal::kEndByte ? 0 : 1);
    if (c == '\n' || c == '\r')
        refuse(_presentation_error, "Unexpected character #" + numberText(int(c)) + ", but '" +
                                        std::string(1, expected) + "' expected");
    refuse(_presentation_error, "Unexpected character '" + std::string(1, c) + "', but '" +
                                    std::string(1, expected) + "' expected");
}

inline void InStream::readSpace() { readChar(' '); }

// A failed line-end or end test leaves the stream as it was: the refused byte is the next.
inline void InStream::readEoln() {
    if (!atEoln()) {
        markItem();
        // A CR LF line end where LF alone is due: the position line says why the CR is refused.
        const bool crBeforeLf =
            strict && korvex::lineEnds() == korvex::LineEnds::lf && peekChar() == '\r';
        korvex_internal::refuseInput(
            *this, _presentation_error, "Expected EOLN",
            crBeforeLf ? "byte 0x0D (CR) where the line ends with LF alone" : "");
    }
}

inline void InStream::readEof() {
    if (!atEof()) {
        markItem();
        refuse(_presentation_error, "Expected EOF");
    }
}

inline std::string InStream::readLine() {
    using korvex_internal::kEndByte;
    if (file == nullptr) refuse(_presentation_error, "Expected line");
    markItem();
    std::string line;
    for (char c = peekChar();
         c != '\n' && c != '\r' && c != korvex_internal::kCtrlZ && c != kEndByte; c = peekChar()) {
        line += c;
        skipChar();
    }
    if (strict) {
        readEoln();
    } else {
        // A CR that is not followed by LF is left by atEoln; taking it as the line end
        // lets the next read move on.
        if (!atEoln() && peekChar() == '\r') skipChar();
    }
    return line;
}

namespace korvex_internal {

// For the failure position of a text that does not fit its pattern: what is at `at`, the
// first byte no way through the pattern takes, or the end of the text.
inline std::string mismatchDetail(const std::string& text, size_t at, const char* kind) {
    if (at >= text.size()) return std::string("the ") + kind + " ends where the pattern needs more";
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    char shown[16];
    if (byte >= 0x20 && byte < 0x7F)
        std::snprintf(shown, sizeof shown, "'%c'", byte);
    else
        std::snprintf(shown, sizeof shown, "0x%02X", byte);
    return std::string("byte ") + shown + " does not fit the pattern";
}

}  // namespace korvex_internal

inline std::string InStream::readLine(const std::string& ptrn, const std::string& paramName) {
    const pattern shape(ptrn);
    const long start = offset();
    std::string line = readLine();
    if (!shape.matches(line)) {
        // Reported at the first byte that does not fit, found again only now.
        const size_t at = shape.firstMismatch(line);
        mark_ = start + long(at);
        korvex_internal::refuseInput(
            *this, _presentation_error,
            korvex_internal::patternMismatch("Line", "Line", line, ptrn, paramName),
            korvex_internal::mismatchDetail(line, at, "line"));
    }
    return line;
}

inline std::string InStream::readToken(const std::string& ptrn, const std::string& paramName) {
    const pattern shape(ptrn);
    std::string token = readToken();
    if (!shape.matches(token)) {
        // readToken marked the token's start; the failure is reported at its first bad byte.
        const size_t at = shape.firstMismatch(token);
        mark_ += long(at);
        korvex_internal::refuseInput(
            *this, _presentation_error,
            korvex_internal::patternMismatch("Token parameter", "Token", token, ptrn, paramName),
            korvex_internal::mismatchDetail(token, at, "token"));
    }
    return token;
}

namespace korvex_internal {

// count values read one by one with read(), separated as the stream's mode demands; a value
// outside [minValue, maxValue] is reported with the name and its index.
template <typename T, typename Read>
std::vector<T> readValues(InStream& stream, int count, T minValue, T maxValue,
                          const std::string& name, Read read) {
    if (count < 0) failWith("InStream::readInts/readLongs: count must not be negative");
    std::vector<T> values;
    // The count may come from the data: grow as values arrive rather than trust it.
    values.reserve(size_t(std::min(count, 1 << 16)));
    for (int i = 0; i < count; ++i) {
        if (i > 0 && stream.strict) stream.readSpace();
        const T value = read();
        if (value < minValue || value > maxValue)
            quitOutOfRange(stream, "Integer", value, minValue, maxValue,
                           name.empty() ? name : name + "[" + std::to_string(i) + "]");
        // Every value of the read counts under the one name.
        noteBounds(stream, name, value, minValue, maxValue);
        values.push_back(value);
    }
    return values;
}

}  // namespace korvex_internal

inline std::vector<int> InStream::readInts(int count, int minValue, int maxValue,
                                           const std::string& paramName) {
    return korvex_internal::readValues(*this, count, minValue, maxValue, paramName,
                                       [this] { return readInt(); });
}

inline std::vector<long long> InStream::readLongs(int count, long long minValue, long long maxValue,
                                                  const std::string& paramName) {
    return korvex_internal::readValues(*this, count, minValue, maxValue, paramName,
                                       [this] { return readLong(); });
}

namespace korvex {

// A bound on the sum of one value over the cases of an input ("the sum of n over all cases is at
// most 200000"): add() takes each case's value, counts the case, and ends through
// stream.quit(_presentation_error, ...), a failure naming the stream for the test input, once the
// sum passes maxSum: "Sum [name=<name>] equals to <sum> at case <k>, violates the bound <max>"
// (without a name: "Sum equals to ...").
class CaseSum {
public:
    explicit CaseSum(long long maxSum, const std::string& paramName = "",
                     InStream& stream = inStream)
        : maxSum_(maxSum), name_(paramName), stream_(&stream) {}

    // Adds the value of the next case, counted from 1. Returns the sum so far.
    long long add(long long value) {
        ++cases_;
        long long next;
        if (__builtin_add_overflow(sum_, value, &next)) {
            // Beyond 64 bits the sum is past any bound upwards, and stays at the least downwards.
            if (value > 0) quitOver("more than " + std::to_string(INT64_MAX));
            next = INT64_MIN;
        }
        sum_ = next;
        if (sum_ > maxSum_) quitOver(std::to_string(sum_));
        return sum_;
    }
    long long sum() const { return sum_; }
    long long cases() const { return cases_; }

private:
    [[noreturn]] void quitOver(const std::string& sum) const {
        stream_->quit(_presentation_error,
                      (name_.empty() ? std::string("Sum") : "Sum [name=" + name_ + "]") +
                          " equals to " + sum + " at case " + std::to_string(cases_) +
                          ", violates the bound " + std::to_string(maxSum_));
    }

    long long maxSum_;
    std::string name_;
    InStream* stream_;
    long long sum_ = 0;
    long long cases_ = 0;
};

}  // namespace korvex
