// The pipes between the runner and a run: the program's standard output and error, the report of
// a step that failed before the program started, the process filter for the sandbox and the
// launcher's report; and the descriptors the runner owns, closed on every way out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace runner {

struct Descriptors {
    std::vector<int> fds;
    int add(int fd);
    void close(int& fd);  // closes fd when it is open and marks it closed (-1)
    ~Descriptors();
};

// Each pipe is [read end, write end]; -1 where the run does not need it.
struct RunPipes {
    int failure[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int filter[2] = {-1, -1};
    int launcher[2] = {-1, -1};

    // Makes the pipes, owned by own as soon as each exists; writes filter_bytes (when not empty)
    // into the filter pipe and closes its write end. False with errno set when one fails.
    bool open(Descriptors& own, const std::string& filter_bytes, bool launched);
    // Once the run has started: the ends that only the run writes to.
    void closeRunsEnds(Descriptors& own);
};

// Appends what a pipe holds now to text, up to keep bytes, dropping the rest. False at its end.
bool readSome(int fd, std::string& text, size_t keep);

}  // namespace runner
