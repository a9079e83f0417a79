// mutator: the segments problem's mutation rules for the package build's mutations check, in the
// protocol of docs/problem-folder.md ("Mutators"):
//   mutator --rules                      the rules, one "KEY DESCRIPTION" line each
//   mutator RULE SEED TEST FOLDER        the variants of TEST by RULE, written into FOLDER, one
//                                        "FILE accept|reject LINE COLUMN" line each
// A test not laid out as the generator writes one ends with exit status 2 and the reason on
// standard error; a wrong call or a file that cannot be read or written with 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mutator/segment_rules.h"

namespace {

const int kCannotTakeApart = 2;

int fail(const std::string& what) {
    std::fprintf(stderr, "mutator: %s\n", what.c_str());
    return 1;
}

bool readWhole(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, got);
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace segment_rules;
    if (argc == 2 && std::strcmp(argv[1], "--rules") == 0) {
        for (const Rule& rule : rules()) std::printf("%s %s\n", rule.key, rule.description);
        return 0;
    }
    if (argc != 5) return fail("usage: mutator --rules | mutator RULE SEED TEST FOLDER");
    const size_t rule = ruleIndex(argv[1]);
    if (rule == rules().size()) return fail(std::string("no rule ") + argv[1]);
    char* end = nullptr;
    errno = 0;
    const unsigned long seed = std::strtoul(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || errno != 0 || seed > 0xFFFFFFFFul)
        return fail(std::string("the seed must be a whole number below 2^32, not ") + argv[2]);
    std::string bytes;
    if (!readWhole(argv[3], bytes))
        return fail(std::string("cannot read ") + argv[3] + ": " + std::strerror(errno));
    const std::optional<ParsedTest> test = parseValidTest(bytes);
    if (!test) {
        // The validator may have accepted it (a 0x1A after the last line end counts as the end);
        // the rules only know the plain layout.
        std::fputs(
            "not in the plain layout of a test (CR LF after every line, nothing after the last)\n",
            stderr);
        return kCannotTakeApart;
    }
    for (int line : mutationLines(*test, rule, static_cast<unsigned>(seed))) {
        const Variant variant = mutate(*test, rule, line);
        const std::string file = std::string(rules()[rule].key) + "-" + std::to_string(line);
        if (!writeWhole(std::string(argv[4]) + "/" + file, variant.bytes))
            return fail("cannot write " + std::string(argv[4]) + "/" + file + ": " +
                        std::strerror(errno));
        std::printf("%s %s %d 0\n", file.c_str(), variant.must_accept ? "accept" : "reject", line);
    }
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the list of variants");
}
