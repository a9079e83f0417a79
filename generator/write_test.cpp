#include "write_test.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvex.h"

int32_t nextTestNumber = 0;

namespace {

// A silently missing or truncated test would break a contest, so every failure stops the run.
[[noreturn]] void failOnFile(const char* what, const std::string& name) {
    std::fprintf(stderr, "cannot %s test file \"%s\"\n", what, name.c_str());
    std::exit(3);
}

// Appends the decimal form of value; the magnitude is taken unsigned so INT32_MIN is safe.
void appendInt(std::string& out, int32_t value) {
    char digits[12];
    int length = 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        magnitude = 0u - magnitude;
    }
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    if (value < 0) {
        out.push_back('-');
    }
    while (length > 0) {
        out.push_back(digits[--length]);
    }
}

}  // namespace

void writeTest(SegmentList& segments) {
    std::string name;
    appendInt(name, nextTestNumber);
    // A run started near the top of the number range wraps rather than overflows.
    nextTestNumber = static_cast<int32_t>(static_cast<uint32_t>(nextTestNumber) + 1u);
    std::fprintf(stderr, "%s\n", name.c_str());

    // Builders make every left end lie below its right end; a segment that does not would make
    // a test no validator accepts, so a builder fault stops the run before the file exists.
    for (const Segment& segment : segments) {
        if (segment.l >= segment.r) {
            std::fprintf(stderr, "test file \"%s\": the builder made the segment (%d, %d)\n",
                         name.c_str(), segment.l, segment.r);
            std::exit(3);
        }
    }

    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        failOnFile("create", name);
    }

    shuffle(segments.begin(), segments.end());

    // The whole file is formatted into memory and written at once: the large tests hold
    // 100000 lines, and a formatted write per number would dominate the run.
    std::string text;
    text.reserve(24 * (segments.size() + 1));
    appendInt(text, static_cast<int32_t>(segments.size()));
    text += "\r\n";
    for (const Segment& segment : segments) {
        appendInt(text, segment.l);
        text.push_back(' ');
        appendInt(text, segment.r);
        text += "\r\n";
    }

    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fclose(file) == 0 && written;
    if (!written) {
        failOnFile("write", name);
    }
}
