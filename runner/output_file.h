// Files a run leaves in its folder are taken only for what they claim to be: a regular file of
// bounded size. A run may have put a link, a FIFO or a device there, or may still be writing; such
// a thing is refused without ever being opened for what it points to or blocked on.
#pragma once

#include <cstdint>
#include <string>

namespace runner {

struct RunFile {
    bool found = false;  // false: there is no such file; error is empty then
    std::string error;   // why the file is refused, naming it ("segments.out is a FIFO")
    uint64_t size = 0;
};

// Copies the file name of the folder open as folder_fd to target (a file the run cannot reach),
// when it is a regular file of at most max_bytes. A link is never followed, a FIFO never waited
// for, a device or directory never read. Copies at most the size it had when checked.
RunFile copyRunFile(int folder_fd, const std::string& name, uint64_t max_bytes,
                    const std::string& target);

}  // namespace runner
