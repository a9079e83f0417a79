/*
 * Refills the fixed buffer from the descriptor and skips whitespace across refills, keeping line
 * and byte counts continuous.
 */
#include "default_output_validator/source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dov {
namespace {

constexpr size_t kBufferBytes = size_t{1} << 18;

}  // namespace

ByteSource::ByteSource(int fd, std::string what)
    : fd_(fd), what_(std::move(what)), buffer_(kBufferBytes) {}

bool ByteSource::fill() {
    if (ended_) return false;
    // Callers refill only once pos_ has reached end_, so offset() does not change: after 10
    // consumed bytes, 0 + 10 becomes 10 + 0.
    before_ += end_;
    pos_ = end_ = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            end_ = static_cast<size_t>(got);
            return true;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        // A read interrupted by a signal is simply tried again.
        if (errno != EINTR) throw ReadError("cannot read " + what_ + ": " + std::strerror(errno));
    }
}

void ByteSource::skipSpace() {
    for (;;) {
        size_t p = pos_;
        while (p < end_ && isSpace(buffer_[p])) {
            if (buffer_[p] == '\n') ++line_;
            ++p;
        }
        pos_ = p;
        // A run of whitespace may continue in the next read, so only a other byte or the end of
        // input stops the loop.
        if (p < end_ || !fill()) return;
    }
}

}  // namespace dov
