// The byte layer of InStream: a buffered byte reader of one input (test input, contestant's
// output or jury's answer), its binding, its line-end and end-of-file tests and its verdict exit.
// reading.h builds InStream, the reads of tokens, numbers and lines, on top of it.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "outcome.h"

namespace korvex {

// The line end of strict reads: CR LF, the default, or LF alone, as the tests of some contest
// systems end their lines. Lenient reads take both, whatever is set.
enum class LineEnds : unsigned char { crlf, lf };

}  // namespace korvex

namespace korvex_internal {

// The line end of every strict stream (in practice the validator's inStream). A setting of the
// library rather than a field of the stream, so that the streams stay as they were.
inline korvex::LineEnds strictLineEnds = korvex::LineEnds::crlf;

}  // namespace korvex_internal

namespace korvex {

// Chooses the line end of strict reads, for the reads that follow: LF alone, or CR LF (the
// default). With LF alone a CR is no part of a line end, so a CR LF test fails its first line
// end at the CR. Only the line-end test looks at it. registerValidation(argc, argv) calls it for
// --line-ends=lf|crlf. Never fails.
inline void setLineEnds(LineEnds ends) { korvex_internal::strictLineEnds = ends; }
// The line end of strict reads now. Never fails.
inline LineEnds lineEnds() { return korvex_internal::strictLineEnds; }

}  // namespace korvex

namespace korvex_internal {

// The value every read yields at the end of the input. A 0xFF byte in the data
// looks the same and is treated as the end.
constexpr char kEndByte = '\xFF';
// Ctrl-Z: the end of the input for atEof, lenient atEoln and at the start of a token.
constexpr char kCtrlZ = '\x1A';

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Set by every registration call; a stream that fails before any has been made says so.
inline bool registered = false;

class ByteStream;

// Ends the program through stream.quit for input that one of its reads refused. A strict
// stream first writes where that read started, as one line on standard error:
// "First byte not accepted: line L, column C", followed by ": " and the detail when there is
// one. A read on a stream that no registration call has bound says that instead of its own
// message.
[[noreturn]] inline void refuseInput(ByteStream& stream, Outcome outcome,
                                     const std::string& message, const std::string& detail = "");

// Reader of the bytes of one input. Bytes come through a buffer of its own, so the byte
// operations cost no system call; every error ends the program through this stream's quit.
class ByteStream {
public:
    // What the stream is bound to, which decides what reopen() does.
    enum class Binding {
        closed,          // nothing open: reopen() opens the file `name`
        openFile,        // a file opened by name, or a handle given to open(); reopen() closes
                         // it and opens the file `name` from its start
        openStandard,    // a standard handle, which cannot be started over
        closedStandard,  // a standard handle released by close(); reopen() leaves the stream
                         // without file
    };

    FILE* file = nullptr;         // the input, or none (missing or closed file)
    std::string name;             // file name, "stdin"/"stdout"/"stderr" or "untitled"
    StreamRole role = testInput;  // decides how errors are blamed
    Binding binding = Binding::closed;
    bool strict = false;  // validation mode: nothing skipped, one line end (korvex::setLineEnds)

    // --- Binding -------------------------------------------------------------

    // Binds the stream to the file fileName and opens it (binary). A missing file is
    // "File not found" for the contestant's output; for other roles the stream has no file.
    void open(const std::string& fileName, StreamRole streamRole);
    // Binds the stream to an open handle; stdin, stdout and stderr get their names and
    // cannot be reopened later, any other handle is named "untitled".
    void open(FILE* handle, StreamRole streamRole);
    // Opens the named file (again) from its first byte; open(fileName) calls it to bind. On
    // an open standard handle it ends the program with _fail "Can't reset standard handle".
    void reopen();
    // Closes the file if the stream is open; later reads see the end of the input.
    // Never fails.
    void close();

    // --- Bytes ---------------------------------------------------------------

    // Returns the next byte without consuming it; 0xFF at the end of the input.
    // Never fails.
    char peekChar() {
        if (pos_ == len_ && !fill()) return kEndByte;
        return buf_[pos_];
    }
    // Returns and consumes the next byte; at the end (or a 0xFF byte) returns 0xFF and
    // consumes nothing, so every later read sees the end again. Never fails.
    char getChar() {
        if (pos_ == len_ && !fill()) return kEndByte;
        char c = buf_[pos_];
        pos_ += (c != kEndByte);
        return c;
    }
    // Consumes one byte (nothing at the end of the input).
    // Never fails.
    void skipChar() { getChar(); }
    // Pushes c back so that the next read yields it; any number of bytes may be pushed
    // back. Pushing back the end value does nothing, since reading it consumed nothing.
    void ungetChar(char c) {
        if (c == kEndByte) return;
        if (pos_ == 0) makeRoomBefore();
        buf_[--pos_] = c;
    }
    // Consumes blanks, tabs, LF and CR; the first other byte stays unread.
    // Never fails.
    void skipBlanks() {
        while (isBlank(peekChar())) ++pos_;
    }

    // --- Tests ---------------------------------------------------------------

    // True at the end of the input or before 0x1A (which is consumed); lenient mode also
    // answers true for a stream without file. Other bytes stay unread. Never fails.
    bool atEof();
    // True when only blanks, tabs, CR and LF remain before the end (they are consumed);
    // a stream without file is at its end. Never fails.
    bool eofAfterBlanks();
    // True at a line end, which is consumed: lenient LF, CR LF, 0x1A or the end of input;
    // strict only CR LF, or only LF when korvex::setLineEnds chose LF alone. Anything else (a
    // lone CR and its follower too) stays unread.
    bool atEoln();
    // Consumes blanks and tabs, then atEoln(); a stream without file answers true.
    // Never fails.
    bool eolnAfterSpaces();

    // --- Ending --------------------------------------------------------------

    // Ends the program with a verdict: outcome and message go to the console or the
    // result file; errors on streams other than the contestant's output end as _fail.
    [[noreturn]] void quit(Outcome outcome, const std::string& message) {
        finish(role, name, outcome, message);
    }
    // The same for a zero-terminated message.
    // Never returns.
    [[noreturn]] void quit(Outcome outcome, const char* message) {
        quit(outcome, std::string(message == nullptr ? "" : message));
    }
    // Formats the message by the printf conventions (cut at 2 MiB) and ends the program
    // through quit(outcome, text) of this stream.
    [[noreturn]] void quitf(Outcome outcome, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

protected:
    friend void refuseInput(ByteStream& stream, Outcome outcome, const std::string& message,
                            const std::string& detail);
    [[noreturn]] void refuse(Outcome outcome, const std::string& message) {
        refuseInput(*this, outcome, message);
    }

    // Bytes kept free before freshly read data so that push-back after a refill
    // needs no copying.
    static constexpr size_t kRoomBefore = 16;
    static constexpr size_t kChunk = size_t(1) << 16;

    // Refills an exhausted buffer; false at the end of the input. Kept out of line so
    // that peekChar and getChar stay small.
    __attribute__((noinline)) bool fill() {
        if (file == nullptr || realEnd_) return false;
        int fd = fileno(file);
        if (rereadFrom_ == kNotAsked) rereadFrom_ = regularFileOffset(fd);
        // Line ends of the chunk about to be dropped, for the positions of strict failures in
        // an input that cannot be read again; taken over only when new data arrives.
        const Lines lines =
            strict && rereadFrom_ < 0
                ? countLines(lines_, indexOffset_ + long(chunkIndex_), indexOffset_ + long(len_))
                : lines_;
        if (buf_.size() < kRoomBefore + kChunk) buf_.resize(kRoomBefore + kChunk);
        long got;
        if (fd >= 0) {
            // Straight from the descriptor: returns what a pipe or terminal has at hand
            // instead of waiting for a full chunk.
            do {
                got = long(::read(fd, &buf_[kRoomBefore], kChunk));
            } while (got < 0 && errno == EINTR);
        } else {
            got = long(std::fread(&buf_[kRoomBefore], 1, kChunk, file));
        }
        if (got <= 0) {
            realEnd_ = true;
            return false;
        }
        indexOffset_ += long(len_) - long(kRoomBefore);
        lines_ = lines;
        pos_ = chunkIndex_ = kRoomBefore;
        len_ = kRoomBefore + size_t(got);
        return true;
    }
    __attribute__((noinline)) void makeRoomBefore() {
        buf_.insert(buf_.begin(), kRoomBefore, '\0');
        pos_ += kRoomBefore;
        len_ += kRoomBefore;
        chunkIndex_ += kRoomBefore;
        indexOffset_ -= long(kRoomBefore);
    }
    // Appends the bytes up to the next blank, tab, CR, LF or end, a buffered run at a
    // time; the byte that stops it stays unread.
    void appendTokenBytes(std::string& token) {
        while (pos_ < len_ || fill()) {
            size_t start = pos_;
            while (pos_ < len_ && !isBlank(buf_[pos_]) && buf_[pos_] != kEndByte) ++pos_;
            token.append(&buf_[start], pos_ - start);
            if (pos_ < len_) return;
        }
    }
    void resetBuffer() {
        pos_ = len_ = chunkIndex_ = 0;
        realEnd_ = false;
        indexOffset_ = mark_ = 0;
        lines_ = Lines{};
        rereadFrom_ = kNotAsked;
    }

    // --- Failure positions: kept out of the byte loops ---------------------------

    // Input offset of the next unread byte.
    long offset() const { return indexOffset_ + long(pos_); }
    // Remembers where a read starts: a failure of that read is reported there.
    void markItem() { mark_ = offset(); }

    // Line ends counted up to some input offset.
    struct Lines {
        long before = 0;     // LF bytes before that offset
        long lineStart = 0;  // offset where the line in progress there began
    };
    // The counts carried on over the bytes [first, last), which start at input offset `at`;
    // memchr keeps this quick at any optimisation level.
    static Lines countLines(Lines lines, const char* first, const char* last, long at) {
        for (const char* lf = first; lf != last; ++lf) {
            lf = static_cast<const char*>(std::memchr(lf, '\n', size_t(last - lf)));
            if (lf == nullptr) break;
            ++lines.before;
            lines.lineStart = at + (lf + 1 - first);
        }
        return lines;
    }
    // The same over the buffered bytes from offset `from` up to offset `end`.
    Lines countLines(Lines lines, long from, long end) const {
        const char* const bytes = buf_.data() - indexOffset_;
        return countLines(lines, bytes + from, bytes + end, from);
    }
    // Where the input starts in its file, when that is a regular file, which a failure can
    // read again from there; -1 for anything else (a pipe, a terminal).
    static long regularFileOffset(int fd) {
        struct stat status;
        if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
        return long(lseek(fd, 0, SEEK_CUR));
    }
    // Writes the line and column of the mark to standard error. A regular file is read again
    // up to the mark. Otherwise the counts kept at each refill serve: a read never leaves a
    // line end between its start and the buffered chunk, so a mark in front of the chunk (in
    // an earlier one, or a CR pushed back there) lies on the line in progress where it began.
    __attribute__((noinline)) void writeFailurePosition(const std::string& detail) const {
        Lines lines = lines_;
        const long chunkOffset = indexOffset_ + long(chunkIndex_);
        if (rereadFrom_ >= 0 && file != nullptr) {
            lines = Lines{};
            std::vector<char> piece(kChunk);
            for (long at = 0; at < mark_;) {
                const long want = std::min(long(kChunk), mark_ - at);
                const long got =
                    long(::pread(fileno(file), piece.data(), size_t(want), rereadFrom_ + at));
                if (got <= 0) break;
                lines = countLines(lines, piece.data(), piece.data() + got, at);
                at += got;
            }
        } else if (mark_ >= chunkOffset) {
            lines = countLines(lines_, chunkOffset, mark_);
        }
        const long line = lines.before + 1, column = mark_ - lines.lineStart + 1;
        std::fprintf(stderr, "First byte not accepted: line %ld, column %ld%s%s\n", line, column,
                     detail.empty() ? "" : ": ", detail.c_str());
    }
    // Marks the stream open on its file with an empty buffer. Every binding starts afresh:
    // a handle at the address of one read before may be another file (closed and opened
    // anew, or reopened with freopen), whose bytes the buffer does not hold.
    void bindOpen(Binding openState) {
        binding = openState;
        resetBuffer();
        // Binary mode is the only mode on POSIX: nothing to switch.
    }

    std::vector<char> buf_;
    size_t pos_ = 0;        // next unread byte
    size_t len_ = 0;        // end of the unread bytes
    bool realEnd_ = false;  // the file reported its end; it is not asked again
    // For the positions of strict failures: the input offset of buf_[0], where the bytes of
    // the last refill start, and where the last read started.
    long indexOffset_ = 0;
    size_t chunkIndex_ = 0;
    long mark_ = 0;
    static constexpr long kNotAsked = -2;
    long rereadFrom_ = kNotAsked;  // regularFileOffset of the input, once asked
    Lines lines_;                  // line ends before the buffered chunk (strict streams only)
};

inline void refuseInput(ByteStream& stream, Outcome outcome, const std::string& message,
                        const std::string& detail) {
    if (!registered && stream.binding == ByteStream::Binding::closed && stream.name.empty())
        stream.quit(_fail,
                    "The program reads before any registration: call registerValidation(), "
                    "registerGen(argc, argv) or registerChecker(argc, argv) first");
    if (stream.strict) stream.writeFailurePosition(detail);
    stream.quit(outcome, message);
}

// --- ByteStream bodies ------------------------------------------------------------

inline void ByteStream::quitf(Outcome outcome, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatBounded(format, args);
    va_end(args);
    quit(outcome, text);
}

inline void ByteStream::open(const std::string& fileName, StreamRole streamRole) {
    binding = Binding::closed;
    name = fileName;
    role = streamRole;
    reopen();
}

inline void ByteStream::open(FILE* handle, StreamRole streamRole) {
    name = "untitled";
    if (handle == stdin) name = "stdin";
    if (handle == stdout) name = "stdout";
    if (handle == stderr) name = "stderr";
    const bool standard = handle == stdin || handle == stdout || handle == stderr;
    file = handle;
    role = streamRole;
    // Any other handle is read as given; a later reopen() looks for the file by name.
    bindOpen(standard ? Binding::openStandard : Binding::openFile);
}

inline void ByteStream::reopen() {
    if (binding == Binding::openStandard) quit(_fail, "Can't reset standard handle");
    if (binding == Binding::openFile) close();
    if (binding == Binding::closedStandard) {
        bindOpen(Binding::openStandard);
        return;
    }
    file = std::fopen(name.c_str(), "rb");
    if (file == nullptr && role == contestantOutput)
        quit(_presentation_error, "File not found: \"" + name + "\"");
    bindOpen(Binding::openFile);
}

inline void ByteStream::close() {
    if (binding == Binding::closed || binding == Binding::closedStandard) return;
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    binding = binding == Binding::openStandard ? Binding::closedStandard : Binding::closed;
    resetBuffer();
}

inline bool ByteStream::atEof() {
    if (!strict && file == nullptr) return true;
    char c = peekChar();
    if (c == kEndByte) return true;
    if (c == kCtrlZ) {
        skipChar();
        return true;
    }
    return false;
}

inline bool ByteStream::eofAfterBlanks() {
    if (file == nullptr) return true;
    skipBlanks();
    return atEof();
}

inline bool ByteStream::atEoln() {
    if (!strict && file == nullptr) return true;
    const bool lfAlone = strict && strictLineEnds == korvex::LineEnds::lf;
    char c = getChar();
    if (!strict && (c == kEndByte || c == kCtrlZ)) return true;
    if (c == '\n' && (!strict || lfAlone)) return true;
    if (c == '\r' && !lfAlone) {
        char next = getChar();
        if (next == '\n') return true;
        ungetChar(next);
    }
    ungetChar(c);
    return false;
}

inline bool ByteStream::eolnAfterSpaces() {
    if (file == nullptr) return true;
    for (char c = peekChar(); c == ' ' || c == '\t'; c = peekChar()) skipChar();
    return atEoln();
}

}  // namespace korvex_internal
