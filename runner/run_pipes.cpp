/*
 * Makes a run's pipes and reads from them; a Descriptors lists each end, so that its destructor
 * closes whatever is still open, also when open fails halfway.
 */
#include "runner/run_pipes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace runner {

int Descriptors::add(int fd) {
    fds.push_back(fd);
    return fd;
}

void Descriptors::close(int& fd) {
    if (fd < 0) return;
    ::close(fd);
    // Needs fd to be in the list; the -1 then makes a second close do nothing.
    fds.erase(std::find(fds.begin(), fds.end(), fd));
    fd = -1;
}

Descriptors::~Descriptors() {
    for (int fd : fds) ::close(fd);
}

bool RunPipes::open(Descriptors& own, const std::string& filter_bytes, bool launched) {
    auto make = [&own](int ends[2]) {
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        own.add(ends[0]);
        own.add(ends[1]);
        return true;
    };
    if (!make(failure) || !make(out) || !make(err) || (!filter_bytes.empty() && !make(filter)) ||
        (launched && !make(launcher)))
        return false;
    if (filter_bytes.empty()) return true;
    // Far smaller than a pipe's buffer: written whole before the run starts.
    if (write(filter[1], filter_bytes.data(), filter_bytes.size()) !=
        static_cast<ssize_t>(filter_bytes.size()))
        return false;
    own.close(filter[1]);
    return true;
}

// While this process holds these write ends, its reads never meet the end of the streams.
void RunPipes::closeRunsEnds(Descriptors& own) {
    own.close(failure[1]);
    own.close(out[1]);
    own.close(err[1]);
    own.close(launcher[1]);
}

bool readSome(int fd, std::string& text, size_t keep) {
    char buffer[1 << 16];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    // Bytes past keep are read but dropped, so that a full pipe does not block the writer: with
    // keep 100 and 90 held, 30 read add 10.
    if (text.size() < keep)
        text.append(buffer, std::min(static_cast<size_t>(got), keep - text.size()));
    return true;
}

}  // namespace runner
