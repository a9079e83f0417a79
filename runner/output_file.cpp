/*
 * Copies one named file from an open folder to a target path, taking only a regular file of
 * bounded size. Type and size are checked on the opened descriptor, so replacing the name
 * afterwards changes nothing. An unacceptable file is told in the result's error; failed system
 * calls after the open throw.
 */
#include "runner/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "runner/read_file.h"

namespace runner {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

RunFile copyRunFile(int folder_fd, const std::string& name, uint64_t max_bytes,
                    const std::string& target) {
    RunFile file;
    // O_NOFOLLOW makes a link at the name fail with ELOOP; without O_NONBLOCK, opening a FIFO that
    // has no writer would block.
    Descriptor in{
        openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (in.fd < 0) {
        // An absent file is no error: found is left unset.
        if (errno == ENOENT) return file;
        file.found = true;
        file.error =
            name + (errno == ELOOP ? " is a symbolic link"
                                   : " cannot be opened: " + std::string(std::strerror(errno)));
        return file;
    }
    file.found = true;
    struct stat info;
    if (fstat(in.fd, &info) != 0)
        throw std::runtime_error("fstat " + name + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) {
        file.error = name + " is " + kindOf(info.st_mode);
        return file;
    }
    file.size = static_cast<uint64_t>(info.st_size);
    // A file of exactly max_bytes passes.
    if (file.size > max_bytes) {
        file.error = name + " is larger than " + std::to_string(max_bytes) + " bytes";
        return file;
    }
    Descriptor out{open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (out.fd < 0)
        throw std::runtime_error("cannot create " + target + ": " + std::strerror(errno));
    char buffer[1 << 16];
    // Bounded by the size checked above, so a file still growing cannot exceed max_bytes: 100000
    // bytes are read as at most 65536, then 34464.
    for (uint64_t left = file.size; left > 0;) {
        ssize_t got = read(in.fd, buffer, left < sizeof buffer ? left : sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
        if (got == 0) break;  // shrunk since: what is there is what was written
        if (!writeAll(out.fd, buffer, static_cast<size_t>(got)))
            throw std::runtime_error("cannot write " + target + ": " + std::strerror(errno));
        left -= static_cast<uint64_t>(got);
    }
    if (close(out.fd) != 0) {
        // Keeps the destructor from closing the same number again during the throw.
        out.fd = -1;
        throw std::runtime_error("cannot write " + target + ": " + std::strerror(errno));
    }
    out.fd = -1;
    return file;
}

}  // namespace runner
