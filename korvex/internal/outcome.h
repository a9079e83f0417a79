// Outcomes, their console colours and exit codes, the result file settings and
// the one bounded formatter that every printf-style call of the library uses.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

// The verdict of a library program. Values of 5 and above are "partially
// correct" with the score value - 5; see _pc.
enum Outcome : int {
    _accepted = 0,
    _wrong_answer = 1,
    _presentation_error = 2,
    _fail = 3,
    _extra_output = 4,
    _partially_correct = 5
};

// Partially correct with score k, as in quitf(_pc(13), "result=%d", result).
// Exits with k itself; only the verdict text and the result file differ from 0 or 1.
inline Outcome _pc(int k) {
    return Outcome(int32_t(uint32_t(_partially_correct) + uint32_t(k)));
}

// XML outcome names by outcome value; index 5 serves every partial outcome.
// Index 4 is never written: _extra_output is reported as a presentation error.
inline const char* const outcomeNames[] = {
    "accepted", "wrong-answer", "presentation-error", "fail", "presentation-error",
    "partially-correct"};

// Name of the result file; empty means verdicts go to the console only.
// Set by checker registration.
inline std::string resultFileName;

// Whether the result file is written as one line of XML instead of the bare message.
// Set by checker registration together with resultFileName.
inline bool xmlResult = false;

// Name of the checker, shown by its --help text.
// "untitled checker" until setName changes it.
inline std::string checkerName = "untitled checker";

// Exit code of an outcome: 0..4 for 0..4, outcome - 5 for partial outcomes,
// 3 for negative values. Pure; never fails.
inline int exitCodeOf(Outcome outcome) {
    int value = int(outcome);
    if (value < 0) return 3;
    if (value < int(_partially_correct)) return value;
    return value - int(_partially_correct);
}

namespace korvex_internal {

// Console text attributes in the bit layout of the verdict colours.
constexpr int kColorNormal = 0x07;
constexpr int kColorGreen = 0x0A;
constexpr int kColorCyan = 0x0B;
constexpr int kColorRed = 0x0C;
constexpr int kColorYellow = 0x0E;

// Bytes available to one formatted text, terminating zero included.
constexpr size_t kFormatBufferSize = 2097152;

// Terminal escape sequence for a console text attribute (bit 0 blue, 1 green,
// 2 red, 3 intensity). The normal grey resets the terminal instead of painting it.
inline std::string ansiColorCode(int attribute) {
    if (attribute == kColorNormal) return "\033[0m";
    int index = ((attribute & 4) ? 1 : 0) | ((attribute & 2) ? 2 : 0) | ((attribute & 1) ? 4 : 0);
    int code = ((attribute & 8) ? 90 : 30) + index;
    return "\033[" + std::to_string(code) + "m";
}

// Formats by the printf conventions into a buffer of 2 MiB and returns the text,
// cut at the buffer (at most 2097151 bytes); zero bytes produced by %c are kept.
inline std::string formatBounded(const char* format, va_list args) {
    std::string text(kFormatBufferSize, '\0');
    int written = std::vsnprintf(&text[0], kFormatBufferSize, format, args);
    if (written < 0) written = 0;
    size_t length = size_t(written) < kFormatBufferSize ? size_t(written) : kFormatBufferSize - 1;
    text.resize(length);
    return text;
}

}  // namespace korvex_internal

// Sets the colour of standard output: an escape sequence when it is a terminal,
// nothing otherwise. Failures are ignored.
inline void setConsoleColor(int attribute) {
    if (!isatty(fileno(stdout))) return;
    std::fputs(korvex_internal::ansiColorCode(attribute).c_str(), stdout);
}

// Writes text verbatim (all its bytes, no line end) to standard output in the given
// colour, then restores grey. Does nothing while a result file is set.
inline void consoleWrite(int attribute, const std::string& text) {
    if (!resultFileName.empty()) return;
    setConsoleColor(attribute);
    std::fwrite(text.data(), 1, text.size(), stdout);
    setConsoleColor(korvex_internal::kColorNormal);
}

// Writes text to file escaped for XML: & < > " as entities, bytes 0x00..0x1F as
// a full stop, everything else (apostrophe and bytes >= 0x7F included) unchanged.
inline void writeXmlEscaped(FILE* file, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': std::fputs("&amp;", file); break;
            case '<': std::fputs("&lt;", file); break;
            case '>': std::fputs("&gt;", file); break;
            case '"': std::fputs("&quot;", file); break;
            default:
                std::fputc((unsigned char)c < 0x20 ? '.' : c, file);
                break;
        }
    }
}
