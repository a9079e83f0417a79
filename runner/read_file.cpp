/*
 * Reads and writes whole files in two manners. For ordinary files a failure becomes an exception
 * with its reason, or an empty optional from readFile; the kernel file helpers answer it with the
 * text read so far or false. The throwing functions end in fail, which words errno, so the errno
 * of the call that failed has to be carried past any close in between.
 */
#include "runner/read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <sstream>

namespace runner {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

bool writeAll(int fd, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        ssize_t put = write(fd, data + done, size - done);
        // An interrupted write took nothing, so the same bytes are offered again.
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file makes operator<< set failbit on the target; only a failed read counts.
    if (in.peek() != std::ifstream::traits_type::eof() && !(bytes << in.rdbuf()))
        return std::nullopt;
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) { writeFile(path, {bytes}); }

void writeFile(const std::string& path, std::initializer_list<std::string_view> pieces) {
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) fail("write", path);
    bool written = true;
    // After a failed piece the others are skipped, so errno still belongs to that failure when it
    // is saved below.
    for (std::string_view piece : pieces)
        if (written) written = writeAll(out, piece.data(), piece.size());
    const int error = errno;
    // The file is closed whether or not the writes worked, and a failing close counts too, since
    // some file systems report a lost write only there. A write error takes precedence over the
    // close's.
    if (close(out) != 0 || !written) {
        if (!written) errno = error;
        fail("write", path);
    }
}

void copyFile(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("read", from);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        fail("create", to);
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the source, less a failed read. Both close the two files here; at the
        // end of the source a failed close of the target still makes the copy fail, blamed on the
        // target.
        if (got <= 0) {
            int error = errno;
            close(in);
            if (close(out) != 0 || got < 0) {
                errno = got < 0 ? error : errno;
                fail(got < 0 ? "read" : "write", got < 0 ? from : to);
            }
            return;
        }
        if (!writeAll(out, buffer, static_cast<size_t>(got))) {
            // Both closes may overwrite errno, which fail needs for its message.
            int error = errno;
            close(in);
            close(out);
            errno = error;
            fail("write", to);
        }
    }
}

std::string readKernelFile(const std::string& path) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    // The loop ends once a mebibyte is held, which bounds the memory used; a failed read keeps the
    // text that came before it.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1 << 20);)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

bool writeKernelFile(const std::string& path, const std::string& text) {
    // Without O_CREAT a path that has vanished fails here instead of leaving a new file.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && written;
}

}  // namespace runner
