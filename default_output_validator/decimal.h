// Numbers as answers and outputs write them: an optional sign, digits with an optional point
// (at least one digit on some side of it), an optional exponent; no hexadecimal, no inf or nan.
// The reader takes a token one byte at a time and keeps only what the value needs, so that a
// token of any length is read in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dov {

class DecimalReader {
public:
    enum class Kind {
        notDecimal,  // not of the notation
        outOfRange,  // of the notation, but beyond the largest double
        finite,
    };

    // The next byte of the token.
    void add(unsigned char c);
    // Whether the bytes so far can no longer become a number, whatever follows.
    bool failed() const { return state_ == State::failed; }
    // What the token read so far is; for a finite one, value gets the nearest double.
    Kind finish(double& value) const;

private:
    // Every point halfway between two doubles has fewer significant digits than this, so the
    // digits kept and one more standing for any dropped digit that was not 0 round as the whole
    // token would.
    static constexpr size_t kKept = 800;
    enum class State {
        start,
        sign,
        whole,
        point,
        leadingPoint,
        fraction,
        e,
        eSign,
        exponent,
        failed
    };
    void digit(unsigned char c, bool fractional);

    State state_ = State::start;
    bool negative_ = false;
    // The value is 0.<digits_> times ten to point_ (plus exponent_), where digits_ begins with
    // the first significant digit; beyond kKept digits only whether any was not 0 counts.
    char digits_[kKept];
    size_t count_ = 0;
    bool dropped_ = false;
    int64_t point_ = 0;
    bool exponentNegative_ = false;
    int64_t exponent_ = 0;  // saturates far above any exponent a double can take
};

// Reads a whole token at once, the short ones faster than byte by byte.
DecimalReader::Kind readDecimal(const char* begin, size_t length, double& value);
inline DecimalReader::Kind readDecimal(const std::string& token, double& value) {
    return readDecimal(token.data(), token.size(), value);
}

}  // namespace dov
