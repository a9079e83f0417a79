// A run's standard input and output as files of its own folder, so that they count in the
// folder's disk budget (a call that reserves blocks, fallocate among them, reserves them there)
// and nothing of the host is named by them. Neither has a name in the folder: the run cannot
// find them, and they go when the run's descriptors and these close. They are made through a
// copy of the folder's mount that is attached nowhere, so that the path a run reads for them
// (/proc/self/fd/0) starts at that copy's root and names no folder of the host.
#pragma once

#include <cstdint>
#include <string>

namespace runner {

class FolderStreams {
public:
    FolderStreams() = default;
    ~FolderStreams();
    FolderStreams(const FolderStreams&) = delete;
    FolderStreams& operator=(const FolderStreams&) = delete;

    // Makes, in folder, a read-only copy of the file input (when not empty) and a file for
    // standard output (when output is true). "" or why they cannot be had.
    std::string make(const std::string& folder, const std::string& input, bool output);

    int input() const { return run_input_; }    // read-only, for the run; -1 none
    int output() const { return run_output_; }  // write-only, for the run; -1 none
    // Once the run has started: the ends it alone uses.
    void closeRunsEnds();

    // Copies what standard output holds to path (made anew), when it is at most max_bytes (0:
    // any size). "" or why not.
    std::string takeOutput(const std::string& path, uint64_t max_bytes) const;

private:
    int run_input_ = -1, run_output_ = -1, input_ = -1, output_ = -1;
};

}  // namespace runner
