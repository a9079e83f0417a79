// Outcomes, their console colours and exit codes, the result file settings, the one bounded
// formatter that every printf-style call of the library uses, and the verdict exit: quit and
// its relatives, which write the verdict and end the process.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
inline Outcome _pc(int k) { return Outcome(int32_t(uint32_t(_partially_correct) + uint32_t(k))); }

// XML outcome names by outcome value; index 5 serves every partial outcome.
// Index 4 is never written: _extra_output is reported as a presentation error.
inline const char* const outcomeNames[] = {"accepted", "wrong-answer",       "presentation-error",
                                           "fail",     "presentation-error", "partially-correct"};

// Name of the result file; empty means verdicts go to the console only.
// Set by checker registration.
inline std::string resultFileName;

// Whether the result file is written as one line of XML instead of the bare message.
// Set by checker registration together with resultFileName.
inline bool xmlResult = false;

// Name of the checker, shown by its --help text.
// "untitled checker" until setName changes it.
inline std::string checkerName = "untitled checker";

// The library's own additions live in namespace korvex, so that a program may declare the same
// names for itself; the core interface (verdicts, streams, rnd, pattern, registration) is global.
namespace korvex {

// Exit code of a failure. Compiled with the EJUDGE directive it is 6, the code by which
// ejudge tells a failed check from a contestant's error; with PROBLEM_PACKAGE it is 1, one of
// the codes that the problem package format's output validators use for a failure of their own.
#if defined(PROBLEM_PACKAGE) && (defined(EJUDGE) || defined(CMS))
#error "PROBLEM_PACKAGE, EJUDGE and CMS each build for another system: define one of them"
#endif
#ifdef EJUDGE
inline constexpr int kFailExitCode = 6;
#elif defined(PROBLEM_PACKAGE)
inline constexpr int kFailExitCode = 1;
#else
inline constexpr int kFailExitCode = 3;
#endif

}  // namespace korvex

// The feedback folder of an output validator of the problem package format, ending in '/';
// set by checker registration in the PROBLEM_PACKAGE build. Global, unlike the other additions:
// every build of a checker holds it, so its name is part of the bytes of checkers built before.
inline std::string feedbackFolder;

// Exit code of an outcome: 0..4 for 0..4 (a failure as kFailExitCode), outcome - 5 for
// partial outcomes, a failure's code for negative values. Pure; never fails.
inline int exitCodeOf(Outcome outcome) {
    int value = int(outcome);
    if (value < 0 || outcome == _fail) return korvex::kFailExitCode;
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

// Formats by the printf conventions and returns the text, cut where a buffer of 2 MiB would cut
// it (at most 2097151 bytes); zero bytes produced by %c are kept. Short texts, all the usual
// ones, are formatted on the stack; only a longer one takes a buffer of its own size.
inline std::string formatBounded(const char* format, va_list args) {
    char shortText[512];
    va_list again;
    va_copy(again, args);
    int written = std::vsnprintf(shortText, sizeof shortText, format, args);
    if (written < 0) written = 0;
    const size_t length =
        size_t(written) < kFormatBufferSize ? size_t(written) : kFormatBufferSize - 1;
    std::string text;
    if (length < sizeof shortText) {
        text.assign(shortText, length);
    } else {
        text.resize(length + 1);
        std::vsnprintf(&text[0], length + 1, format, again);
        text.resize(length);
    }
    va_end(again);
    return text;
}

// Whether the console of verdicts is standard error. A generator's standard output is the test
// it writes, so registerGen sends its verdicts there, where they cannot end up inside the test.
inline bool verdictsToStandardError = false;

// The console that verdicts and the help text are written to: standard output, standard error
// in a generator.
inline FILE* console() { return verdictsToStandardError ? stderr : stdout; }

}  // namespace korvex_internal

// Sets the colour of the console (standard output; standard error in a generator): an escape
// sequence when it is a terminal, nothing otherwise. Failures are ignored.
inline void setConsoleColor(int attribute) {
    FILE* const console = korvex_internal::console();
    if (!isatty(fileno(console))) return;
    std::fputs(korvex_internal::ansiColorCode(attribute).c_str(), console);
}

// Writes text verbatim (all its bytes, no line end) to the console in the given colour, then
// restores grey. Does nothing while a result file is set.
inline void consoleWrite(int attribute, const std::string& text) {
    if (!resultFileName.empty()) return;
    setConsoleColor(attribute);
    std::fwrite(text.data(), 1, text.size(), korvex_internal::console());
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
        default: std::fputc((unsigned char)c < 0x20 ? '.' : c, file); break;
        }
    }
}

// Whose data a stream holds; errors in anything but the contestant's output are the jury's
// fault and end as _fail, naming the stream.
enum StreamRole { testInput = 0, contestantOutput = 1, juryAnswer = 2 };

namespace korvex_internal {

// What the verdict exit needs of the library's three streams, which stream.h defines on top of
// this file: the free quit blames outStream by its role and name, accepted output must be
// complete, and the streams are closed before the process ends. stream.h puts its own here
// before main starts; the defaults stand for streams that were never bound.
struct StreamHooks {
    const StreamRole* outputRole;
    const std::string* outputName;
    bool (*outputComplete)();
    void (*closeAll)();
};
inline const StreamRole unboundRole = testInput;
inline const std::string unboundName;
inline StreamHooks streamHooks = {&unboundRole, &unboundName, [] { return true; }, [] {}};

// The words that open the line of a verdict: "ok ", "wrong answer ", "wrong output format "
// (extra output too), "FAIL ", "partially correct (k) ". For outcomes from 0 on.
inline std::string verdictText(Outcome outcome) {
    static const char* const texts[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL ",
                                        "wrong output format "};
    if (int(outcome) < int(_partially_correct)) return texts[outcome];
    return "partially correct (" + std::to_string(int(outcome) - int(_partially_correct)) + ") ";
}

// The share of the whole that a partial outcome scores: its k / 100, at most 1.
inline double partialFraction(Outcome outcome) {
    const int pcScore = int(outcome) - int(_partially_correct);
    return pcScore >= 100 ? 1 : pcScore / 100.0;
}

#ifdef PROBLEM_PACKAGE
// Writes text into the named file of the feedback folder; false when it cannot, or before
// registration has named the folder.
inline bool writeFeedback(const char* file, const std::string& text) {
    if (feedbackFolder.empty()) return false;
    FILE* feedback = std::fopen((feedbackFolder + file).c_str(), "w");
    if (feedback == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), feedback) == text.size();
    return std::fclose(feedback) == 0 && written;
}

// The verdict as the problem package format's output validators report it: 42 accepted, 43
// rejected (wrong answer and presentation error alike), the message in judgemessage.txt of the
// feedback folder, and the verdict text with it on standard error for whoever runs the checker
// by hand. A partial score is accepted with its fraction in score_multiplier.txt. A failure, a
// feedback folder that cannot be written included, exits with 1.
[[noreturn]] inline void exitAsOutputValidator(Outcome outcome, const std::string& message) {
    bool written = writeFeedback("judgemessage.txt", message + "\n");
    if (written && int(outcome) >= int(_partially_correct)) {
        char fraction[32];
        std::snprintf(fraction, sizeof fraction, "%g\n", partialFraction(outcome));
        written = writeFeedback("score_multiplier.txt", fraction);
    }
    std::string line = verdictText(outcome) + message;
    if (!written && outcome != _fail) {
        outcome = _fail;
        line =
            "FAIL Can not write to the feedback folder \"" + feedbackFolder + "\" (" + line + ")";
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    streamHooks.closeAll();
    if (outcome == _fail) std::exit(exitCodeOf(_fail));
    std::exit(outcome == _accepted || int(outcome) >= int(_partially_correct) ? 42 : 43);
}
#endif

// The verdict exit of every stream, for a stream of this role and name: blame, completeness
// of accepted output, verdict text, result file, console message, closing the streams, exit
// code. A replaced call starts over with the new outcome and message.
[[noreturn]] inline void finish(StreamRole role, const std::string& name, Outcome outcome,
                                std::string message) {
    for (;;) {
        if (role != contestantOutput && outcome != _fail) {
            message += " (" + name + ")";
            outcome = _fail;
            continue;
        }
        if (outcome == _accepted && !streamHooks.outputComplete()) {
            outcome = _extra_output;
            message = "Extra information in the output file";
            continue;
        }
        if (int(outcome) < 0) {
            outcome = _fail;
            message = "What is the code ??? ";
            continue;
        }
        break;
    }

#ifdef PROBLEM_PACKAGE
    exitAsOutputValidator(outcome, message);
#endif
#ifdef CMS
    // CMS reads the score, 0.0 to 1.0, from the first line of standard output and the message
    // from the first line of standard error; a failure is a non-zero exit, with no score.
    if (outcome != _fail) {
        double score = outcome == _accepted ? 1 : 0;
        if (int(outcome) >= int(_partially_correct)) score = partialFraction(outcome);
        std::printf(score == int(score) ? "%.1f\n" : "%g\n", score);
    }
    // CMS takes no message that is not UTF-8 or that holds a control character, and then
    // judges nothing at all. A contestant's token or a jury file may put any byte into the
    // message, so every byte outside printable ASCII is written as \xNN, line ends too.
    // Standard error is unbuffered: the line goes out in one write.
    std::string line;
    for (unsigned char c : message) {
        if (c >= 0x20 && c < 0x7F) {
            line += char(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            line += escaped;
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    streamHooks.closeAll();
    std::exit(outcome == _fail ? exitCodeOf(_fail) : 0);
#endif
    int color = kColorRed;
    if (outcome == _accepted) color = kColorGreen;
    if (outcome == _extra_output) color = kColorCyan;
    if (int(outcome) >= int(_partially_correct)) color = kColorYellow;
    consoleWrite(color, verdictText(outcome));
    // From here on extra output is a presentation error, in the result file and the exit code.
    if (outcome == _extra_output) outcome = _presentation_error;

    if (!resultFileName.empty()) {
        bool written = false;
        if (FILE* result = std::fopen(resultFileName.c_str(), "w")) {
            if (xmlResult) {
                std::fputs("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", result);
                if (int(outcome) >= int(_partially_correct))
                    std::fprintf(result, "<result outcome = \"%s\" pctype = \"%d\">",
                                 outcomeNames[_partially_correct],
                                 int(outcome) - int(_partially_correct));
                else
                    std::fprintf(result, "<result outcome = \"%s\">", outcomeNames[outcome]);
                writeXmlEscaped(result, message);
                std::fputs("</result>\n", result);
            } else {
                std::fwrite(message.data(), 1, message.size(), result);
            }
            written = std::fclose(result) == 0;
        }
        if (!written) {
            // Reporting this failure into the same file would fail again: tell the
            // console instead.
            resultFileName.clear();
            finish(role, name, _fail, "Can not write to Result file");
        }
    }

    consoleWrite(kColorNormal, message);
    std::fputc('\n', console());
    streamHooks.closeAll();
    setConsoleColor(kColorNormal);
    if (!resultFileName.empty()) std::fputs("See file to check exit message\n", console());
    std::exit(exitCodeOf(outcome));
}

}  // namespace korvex_internal

// Ends the program through outStream.quit(outcome, message).
// Never returns.
[[noreturn]] inline void quit(Outcome outcome, const std::string& message) {
    using korvex_internal::streamHooks;
    korvex_internal::finish(*streamHooks.outputRole, *streamHooks.outputName, outcome, message);
}
// The same for a zero-terminated message.
// Never returns.
[[noreturn]] inline void quit(Outcome outcome, const char* message) {
    quit(outcome, std::string(message == nullptr ? "" : message));
}
// Formats the message by the printf conventions (cut at 2 MiB) and ends the program
// through quit(outcome, text).
[[noreturn]] inline void quitf(Outcome outcome, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
inline void quitf(Outcome outcome, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = korvex_internal::formatBounded(format, args);
    va_end(args);
    quit(outcome, text);
}
// Ends the program with _fail and a finished message, written verbatim (a percent
// sign is never taken as a format).
[[noreturn]] inline void failWith(const std::string& message) { quit(_fail, message); }
