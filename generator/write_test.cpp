#include "generator/write_test.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "korvex.h"

int32_t nextTestNumber = 0;

namespace {

// A silently missing or truncated test would break a contest, so every failure stops the run.
[[noreturn]] void failOnFile(const char* what, const std::string& name) {
    std::fprintf(stderr, "cannot %s test file \"%s\"\n", what, name.c_str());
    std::exit(3);
}

// The two digits of 0 to 99, for writing numbers two digits at a time.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// The longest decimal form of an int32, "-2147483648".
constexpr size_t kMaxIntText = 11;

// Writes the decimal form of value at out and returns the end; the magnitude is taken unsigned
// so INT32_MIN is safe.
char* writeInt(char* out, int32_t value) {
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        magnitude = 0u - magnitude;
        *out++ = '-';
    }
    char digits[10];
    char* const end = digits + sizeof digits;
    char* first = end;
    while (magnitude >= 100u) {
        const uint32_t pair = magnitude % 100u;
        magnitude /= 100u;
        first -= 2;
        std::memcpy(first, &kDigitPairs.text[2 * pair], 2);
    }
    if (magnitude >= 10u) {
        first -= 2;
        std::memcpy(first, &kDigitPairs.text[2 * magnitude], 2);
    } else {
        *--first = static_cast<char>('0' + magnitude);
    }
    std::memcpy(out, first, static_cast<size_t>(end - first));
    return out + (end - first);
}

}  // namespace

void writeTest(SegmentList& segments) {
    char number[kMaxIntText];
    const std::string name(number, writeInt(number, nextTestNumber));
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
    // 100000 lines, and a formatted write per number would dominate the run. A line takes at
    // most two numbers, a blank and CR LF.
    const size_t lineBound = 2 * kMaxIntText + 3;
    std::unique_ptr<char[]> text(new char[lineBound * (segments.size() + 1)]);
    char* out = writeInt(text.get(), static_cast<int32_t>(segments.size()));
    *out++ = '\r';
    *out++ = '\n';
    for (const Segment& segment : segments) {
        out = writeInt(out, segment.l);
        *out++ = ' ';
        out = writeInt(out, segment.r);
        *out++ = '\r';
        *out++ = '\n';
    }
    const size_t size = static_cast<size_t>(out - text.get());

    bool written = std::fwrite(text.get(), 1, size, file) == size;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        failOnFile("write", name);
    }
}
