#include "tools/stages/judged_outputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace package_build {
namespace {

const size_t kChunk = 1 << 16;

// A file read in chunks, so that a large output never lies in memory whole.
struct Reader {
    int fd;
    explicit Reader(const fs::path& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Reader() {
        if (fd >= 0) close(fd);
    }
    // Fills buffer as far as the file goes: the bytes read, 0 at the end, -1 on an error.
    ssize_t fill(char* buffer) {
        size_t got = 0;
        while (got < kChunk) {
            ssize_t n = read(fd, buffer + got, kChunk - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(got);
    }
};

}  // namespace

std::optional<JudgedOutputs::Print> JudgedOutputs::printOf(const fs::path& file) {
    Reader reader(file);
    if (reader.fd < 0) return std::nullopt;
    std::vector<char> buffer(kChunk);
    Print print;
    print.hash = kHashStart;
    for (;;) {
        const ssize_t got = reader.fill(buffer.data());
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        // The size tells apart files that differ only in the zeros of the padding.
        for (ssize_t at = 0; at < got; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, buffer.data() + at,
                        static_cast<size_t>(std::min<ssize_t>(8, got - at)));
            print.hash = step(print.hash, word);
        }
        print.size += static_cast<uint64_t>(got);
    }
    return print;
}

bool JudgedOutputs::sameBytes(const fs::path& a, const fs::path& b) {
    Reader first(a), second(b);
    if (first.fd < 0 || second.fd < 0) return false;
    std::vector<char> one(kChunk), other(kChunk);
    for (;;) {
        const ssize_t got = first.fill(one.data());
        if (got < 0 || second.fill(other.data()) != got) return false;
        if (got == 0) return true;
        if (std::memcmp(one.data(), other.data(), static_cast<size_t>(got)) != 0) return false;
    }
}

std::string JudgedOutputs::keyOf(const fs::path& test, const fs::path& answer, bool with_exports) {
    return test.string() + '\n' + answer.string() + (with_exports ? "\n+exports" : "");
}

JudgedOutputs::Lookup JudgedOutputs::find(const fs::path& test, const fs::path& answer,
                                          const fs::path& output, bool with_exports) {
    Lookup lookup;
    lookup.key = keyOf(test, answer, with_exports);
    lookup.print = printOf(output);
    if (!lookup.print) return lookup;
    std::vector<Kept> candidates;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = kept_.find(lookup.key);
        if (found != kept_.end())
            for (const Kept& kept : found->second)
                if (kept.print == *lookup.print) candidates.push_back(kept);
    }
    for (const Kept& kept : candidates)
        if (sameBytes(kept.copy, output)) {
            lookup.judgement = kept.judgement;
            break;
        }
    return lookup;
}

void JudgedOutputs::add(const Lookup& lookup, const fs::path& output, OutputJudgement judgement) {
    if (folder_.empty() || !lookup.print) return;
    fs::path copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (kept_bytes_ + lookup.print->size > max_bytes_) return;
        kept_bytes_ += lookup.print->size;
        copy = folder_ / std::to_string(count_++);
    }
    std::error_code error;
    fs::create_directories(folder_, error);
    // A link costs nothing, and the file no longer changes: its run is over. A reference answer
    // may lie on another file system, in the new package.
    fs::create_hard_link(output, copy, error);
    if (error && !fs::copy_file(output, copy, error)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    kept_[lookup.key].push_back({*lookup.print, copy, std::move(judgement)});
}

}  // namespace package_build
