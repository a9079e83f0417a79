// One input of the comparison (the answer file or the output on standard input), read through a
// fixed buffer so that an output of any size takes the same memory. It counts lines as it goes,
// for the messages.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dov {

// A read that failed: the validator cannot judge.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The six whitespace bytes: space, tab, line feed, vertical tab, form feed, carriage return.
inline bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class ByteSource {
public:
    static constexpr int kEnd = -1;

    // Reads the open descriptor fd (not closed here); what names it in an error.
    ByteSource(int fd, std::string what);

    // The next byte, or kEnd at the end; throws ReadError when reading fails.
    int peek() {
        if (pos_ == end_ && !fill()) return kEnd;
        return buffer_[pos_];
    }
    // The next byte of a token: kEnd at whitespace too.
    int peekToken() {
        const int c = peek();
        return isSpace(c) ? kEnd : c;
    }
    // Past the byte peek returned (which must not be kEnd).
    void advance() {
        if (buffer_[pos_] == '\n') ++line_;
        ++pos_;
    }
    // Past every whitespace byte from here.
    void skipSpace();
    // The token that begins here (not consumed), where the buffer holds it to its end: true with
    // its bytes, which stay valid until the next call of any other member.
    bool bufferedToken(const char*& begin, size_t& length) const {
        const unsigned char* const from = buffer_.data() + pos_;
        const unsigned char* const end = buffer_.data() + end_;
        const unsigned char* p = from;
        while (p < end && !isSpace(*p)) ++p;
        if (p == end && !ended_) return false;  // it may go on in the next read
        begin = reinterpret_cast<const char*>(from);
        length = static_cast<size_t>(p - from);
        return true;
    }
    // Past length bytes of a token (no line feed among them).
    void skipToken(size_t length) { pos_ += length; }

    int64_t line() const { return line_; }              // of the next byte, from 1
    uint64_t offset() const { return before_ + pos_; }  // bytes consumed

private:
    bool fill();

    int fd_;
    std::string what_;
    std::vector<unsigned char> buffer_;
    size_t pos_ = 0, end_ = 0;
    uint64_t before_ = 0;  // bytes of the buffers before this one
    int64_t line_ = 1;
    bool ended_ = false;
};

}  // namespace dov
