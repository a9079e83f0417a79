#include "runner/folder_streams.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "runner/read_file.h"

namespace runner {
namespace {

void closeIf(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// A file of folder without a name there, open for reading and writing; -1 with errno set.
int nameless(const std::string& folder) {
    // Where this process may have mounts of its own: a copy of the folder's mount, attached
    // nowhere; elsewhere the folder itself, whose path then shows.
    int base = static_cast<int>(
        syscall(SYS_open_tree, AT_FDCWD, folder.c_str(), OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC));
    if (base < 0) base = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return -1;
    int fd = openat(base, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without nameless files: a named one, unlinked at once.
        static std::atomic<unsigned> count{0};
        const std::string name =
            ".stream-" + std::to_string(getpid()) + "-" + std::to_string(count++);
        fd = openat(base, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) unlinkat(base, name.c_str(), 0);
    }
    const int error = errno;
    close(base);
    errno = error;
    return fd;
}

// The same file opened anew, as flags say.
int reopen(int fd, int flags) {
    return open(("/proc/self/fd/" + std::to_string(fd)).c_str(), flags | O_CLOEXEC);
}

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

FolderStreams::~FolderStreams() {
    closeRunsEnds();
    closeIf(input_);
    closeIf(output_);
}

void FolderStreams::closeRunsEnds() {
    closeIf(run_input_);
    closeIf(run_output_);
}

std::string FolderStreams::make(const std::string& folder, const std::string& input, bool output) {
    if (!input.empty()) {
        const int from = open(input.c_str(), O_RDONLY | O_CLOEXEC);
        if (from < 0) return failure("cannot open standard input " + input);
        int copy = nameless(folder);
        std::string why;
        if (copy < 0) {
            why = failure("cannot make standard input in the run's folder");
        } else {
            char buffer[1 << 16];
            for (ssize_t got; why.empty() && (got = read(from, buffer, sizeof buffer)) != 0;) {
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) why = failure("cannot read standard input " + input);
                if (got > 0 && !writeAll(copy, buffer, static_cast<size_t>(got)))
                    why = failure("cannot copy standard input into the run's folder");
            }
            // Read-only to the run, even through /proc/self/fd/0 opened anew.
            if (why.empty() && fchmod(copy, 0444) != 0) why = failure("cannot protect the input");
            if (why.empty() && (run_input_ = reopen(copy, O_RDONLY)) < 0)
                why = failure("cannot open standard input's copy");
        }
        close(from);
        // Kept open until the end, so that what the run did to its copy stays in the folder's
        // count until its budget is looked at.
        input_ = copy;
        if (!why.empty()) return why;
    }
    if (output) {
        output_ = nameless(folder);
        if (output_ < 0) return failure("cannot make standard output in the run's folder");
        run_output_ = reopen(output_, O_WRONLY);
        if (run_output_ < 0) return failure("cannot open standard output");
    }
    return "";
}

std::string FolderStreams::takeOutput(const std::string& path, uint64_t max_bytes) const {
    struct stat info;
    if (fstat(output_, &info) != 0) return failure("cannot read standard output");
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (max_bytes > 0 && size > max_bytes)
        return "standard output is larger than " + std::to_string(max_bytes) + " bytes";
    const int to = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (to < 0) return failure("cannot create " + path);
    std::string why;
    char buffer[1 << 16];
    for (uint64_t at = 0; why.empty() && at < size;) {
        const ssize_t got = pread(output_, buffer,
                                  static_cast<size_t>(std::min<uint64_t>(sizeof buffer, size - at)),
                                  static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) why = failure("cannot read standard output");
        if (got == 0) break;  // shrunk since: what is there is what was written
        if (got > 0 && !writeAll(to, buffer, static_cast<size_t>(got)))
            why = failure("cannot write " + path);
        if (got > 0) at += static_cast<uint64_t>(got);
    }
    if (close(to) != 0 && why.empty()) why = failure("cannot write " + path);
    return why;
}

}  // namespace runner
