// The judgements of outputs already judged, found again by their bytes. Submissions often write the
// same output for a test (every right answer of a test with one right answer, the reference
// answer itself), and each checker says the same of the same three files: so the checkers run
// once for each different output of a test, not once a run. Two outputs are the same only when
// their bytes are, compared in full: a hash alone would let a crafted output pass for another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/core/verdict.h"
#include "tools/problem/judgement.h"

namespace package_build {

// What the checkers said of one output.
struct OutputJudgement {
    Verdict verdict = Verdict::OK;
    std::string message;                                      // the package's checker's first line
    std::optional<package_export::ExportJudgement> exported;  // with the exports only
};

class JudgedOutputs {
public:
    static constexpr uint64_t kKeptBytes = uint64_t{256} << 20;

    // Each judged output is kept in folder (made when first needed), by a link where it can be,
    // as its run's folder goes, while the outputs kept hold at most max_bytes. Until a folder is
    // set, nothing is kept.
    void keepIn(std::filesystem::path folder, uint64_t max_bytes = kKeptBytes) {
        folder_ = std::move(folder);
        max_bytes_ = max_bytes;
    }

    // An output's size and hash, which pick the outputs worth comparing byte by byte. The
    // hash is quick, not strong: the test crafts two outputs it confuses with step().
    struct Print {
        uint64_t size = 0, hash = 0;
        bool operator==(const Print& other) const {
            return size == other.size && hash == other.hash;
        }
    };
    // One output looked up: what was said of an output with the same bytes on the same test and
    // answer, judged with the exports too when with_exports was set (nothing when there is none,
    // or when the output cannot be read), and what add() needs to keep it.
    struct Lookup {
        std::optional<OutputJudgement> judgement;
        std::string key;
        std::optional<Print> print;
    };
    Lookup find(const std::filesystem::path& test, const std::filesystem::path& answer,
                const std::filesystem::path& output, bool with_exports);
    // Keeps the output looked up with what was said of it. Does nothing when it cannot be kept,
    // or when the outputs kept would hold more than the bound with it: a submission's large
    // outputs, each different, must not fill the disk.
    void add(const Lookup& lookup, const std::filesystem::path& output, OutputJudgement judgement);

    static constexpr uint64_t kHashStart = 0x9e3779b97f4a7c15ULL;
    // The hash after one more eight bytes of the file (the last ones padded with zeros).
    static uint64_t step(uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * 0x100000001b3ULL;
        return hash ^ (hash >> 29);
    }
    static std::optional<Print> printOf(const std::filesystem::path& file);

private:
    struct Kept {
        Print print;
        std::filesystem::path copy;
        OutputJudgement judgement;
    };
    static bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b);
    static std::string keyOf(const std::filesystem::path& test, const std::filesystem::path& answer,
                             bool with_exports);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::vector<Kept>> kept_;  // by test, answer and exports
    size_t count_ = 0;                                         // names the links
    uint64_t max_bytes_ = 0, kept_bytes_ = 0;
};

}  // namespace package_build
