// Registration calls that set a program up as a validator, a generator or a checker, and the
// small services programs call around them: naming a checker, numbered test files, assertions.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "outcome.h"
#include "random.h"
#include "reading.h"

// Release notes, in the order --help prints them.
inline const char* const latestFeatures[] = {
    "Renamed class random -> class random_t",
    "Supported name parameter for read-and-validation methods, like readInt(1, 2, \"n\")",
    "Fixed bug in readDouble()",
    "Improved ensuref(), fixed nextLine to work in case of EOF, added startTest()",
    "Supported \"partially correct\", example: quitf(_pc(13), \"result=%d\", result)",
    "Added shuffle(begin, end), use it instead of random_shuffle(begin, end)",
    "Added readLine(const string& ptrn), fixed the logic of readLine() in the validation mode",
    "Package extended with samples of generators and validators",
    "Written the documentation for classes and public methods in korvex.h",
    "Implemented random routine to support generators, use registerGen() to switch it on",
    "Implemented strict mode to validate tests, use registerValidation() to switch it on",
    // One note in two pieces: the parentheses tell compilers the missing comma is meant.
    ("Added prefix and suffix comparing checkers, they return wrong answer when the answer is "
     "only a prefix or a suffix of the output"),
    "Added InStream::readLong() and removed InStream::readLongint()",
    "Now no footer added to each report by default (use directive FOOTER to switch on)",
    "Now every checker has a name, use setName(const char* format, ...) to set it",
    "Result files can be read by testing systems that expect plain or XML reports",
    "Added 'ensure(condition, message = \"\")' feature, it works like assert()",
    "Builds without warnings on more compilers and platforms",
    "Added footer with exit code information",
    "Added compatibility with EJUDGE (compile with EJUDGE directive)",
};

namespace korvex_internal {

inline const char* const version = "0.6.4";
inline const char* const homePage = "https://korvex.example.org/";
inline const char* const credits = "(c) the korvex authors, free to use for contests";
inline const char* const usageHead = "Program must be run with the following arguments: ";
inline const char* const checkerArguments =
    "<input-file> <output-file> <answer-file> [<report-file> [<-appes>]]";
inline const std::string usageMessage = std::string(usageHead) + checkerArguments;

inline void printHelp() {
    setConsoleColor(kColorCyan);
    std::printf("KORVEX %s, %s %s\n", version, homePage, credits);
    std::printf("Checker name: \"%s\"\n", checkerName.c_str());
    setConsoleColor(kColorNormal);
    std::printf("\n");
    std::printf("Latest features: \n");
    for (const char* feature : latestFeatures) std::printf("*) %s\n", feature);
    std::printf("\n");
    std::printf("%s\n", usageHead);
    std::printf("    %s\n\n", checkerArguments);
}

}  // namespace korvex_internal

// Validator: binds inStream to standard input in strict mode. The command line is ignored.
inline void registerValidation() {
    korvex_internal::registered = true;
    inStream.open(stdin, testInput);
    inStream.strict = true;
}

namespace korvex_internal {

// The option that chooses the line end of the strict reads.
inline const char* const kLineEndsOption = "--line-ends";

// Sets the line end of strict reads from the text after "--line-ends=": lf or crlf.
inline void chooseLineEnds(const char* value) {
    if (std::strcmp(value, "lf") == 0)
        korvex::setLineEnds(korvex::LineEnds::lf);
    else if (std::strcmp(value, "crlf") == 0)
        korvex::setLineEnds(korvex::LineEnds::crlf);
    else
        failWith(std::string("Option ") + kLineEndsOption + "=" + value + ": expected lf or crlf");
}

}  // namespace korvex_internal

// The same, with the validator's options: --bounds=<file> has the named range-checked reads
// recorded and written to that file at exit (bounds.h); --line-ends=lf has the strict reads take
// LF alone as the line end, --line-ends=crlf (the default) CR LF. Every other argument is
// ignored, since contest tools pass validators flags of their own.
inline void registerValidation(int argc, char* argv[]) {
    using namespace korvex_internal;
    registerValidation();
    const size_t boundsLength = std::strlen(kBoundsOption);
    const size_t lineEndsLength = std::strlen(kLineEndsOption);
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], kBoundsOption, boundsLength) == 0)
            boundsLog.start(argv[i] + boundsLength);
        if (std::strncmp(argv[i], kLineEndsOption, lineEndsLength) != 0) continue;
        const char* const rest = argv[i] + lineEndsLength;
        if (*rest == '=') chooseLineEnds(rest + 1);
        if (*rest == '\0')
            failWith(std::string("Option ") + kLineEndsOption + " is given without a value: pass " +
                     kLineEndsOption + "=lf or " + kLineEndsOption + "=crlf");
    }
}

namespace korvex_internal {

// The arguments after a generator's program name, kept by registerGen for its named options.
inline std::vector<std::string> generatorArguments;
inline bool generatorRegistered = false;

}  // namespace korvex_internal

// Generator: seeds rnd from every argument after the program name (named options too) and keeps
// the arguments for option() and hasOption(). Its verdicts go to standard error, since its
// standard output is the test it writes.
inline void registerGen(int argc, char* argv[]) {
    korvex_internal::registered = true;
    rnd.setSeed(argc, argv);
    korvex_internal::generatorRegistered = true;
    korvex_internal::verdictsToStandardError = true;
    korvex_internal::generatorArguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

namespace korvex_internal {

// An option as the generator's arguments give it.
struct OptionArgument {
    std::string text;  // what follows "--name=", empty for "--name" alone
    bool hasValue;     // false for "--name" alone, without '='
};

// The named option in the generator's arguments; nothing when no argument names it. An option
// given twice, or a call before registerGen, ends the program as a failure.
inline std::optional<OptionArgument> optionValue(const std::string& name) {
    if (!generatorRegistered)
        failWith("option(\"" + name + "\"): call registerGen(argc, argv) first");
    std::optional<OptionArgument> found;
    for (const std::string& argument : generatorArguments) {
        if (argument.compare(0, 2, "--") != 0) continue;
        const size_t equals = argument.find('=');
        const size_t nameEnd = equals == std::string::npos ? argument.size() : equals;
        if (nameEnd - 2 != name.size() || argument.compare(2, name.size(), name) != 0) continue;
        if (found) failWith("Option --" + name + " is given more than once");
        if (equals == std::string::npos)
            found = OptionArgument{"", false};
        else
            found = OptionArgument{argument.substr(equals + 1), true};
    }
    return found;
}

[[noreturn]] inline void failOption(const std::string& name, const std::string& value,
                                    const std::string& wanted) {
    failWith("Option --" + name + "=" + value + ": expected " + wanted);
}

// A number needs its value after '=': "--n" alone names the option and says what it takes.
inline void requireValue(const std::string& name, const OptionArgument& argument,
                         const std::string& wanted) {
    if (!argument.hasValue)
        failWith("Option --" + name + " is given without a value: pass --" + name + "=<value>, " +
                 wanted);
}

// The text of an option read as T: an integer type (decimal digits with an optional sign, in
// T's range), a floating type (a real as readDouble takes it), bool (true, false, 1, 0, or
// nothing after the name for true) or std::string (as given, empty for the name alone).
template <typename T>
T optionAs(const std::string& name, const OptionArgument& argument) {
    const std::string& text = argument.text;
    if constexpr (std::is_same<T, std::string>::value) {
        return text;
    } else if constexpr (std::is_same<T, bool>::value) {
        if (text.empty() || text == "true" || text == "1") return true;
        if (text == "false" || text == "0") return false;
        failOption(name, text, "true or false");
    } else if constexpr (std::is_integral<T>::value) {
        const std::string range = "an integer in [" +
                                  std::to_string(std::numeric_limits<T>::min()) + ", " +
                                  std::to_string(std::numeric_limits<T>::max()) + "]";
        requireValue(name, argument, range);
        size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        const bool negative = i == 1 && text[0] == '-';
        if (i == text.size()) failOption(name, text, range);
        // The magnitude may reach 2^63 (for the minimum of long long) and no further.
        const unsigned long long limit =
            negative ? 0ULL - static_cast<unsigned long long>(std::numeric_limits<T>::min())
                     : static_cast<unsigned long long>(std::numeric_limits<T>::max());
        unsigned long long magnitude = 0;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i])) failOption(name, text, range);
            const unsigned digit = unsigned(text[i] - '0');
            if (digit > limit || magnitude > (limit - digit) / 10) failOption(name, text, range);
            magnitude = magnitude * 10 + digit;
        }
        if (!negative) return static_cast<T>(magnitude);
        // Negated in the unsigned type, so that the minimum of T does not overflow.
        return static_cast<T>(static_cast<long long>(0ULL - magnitude));
    } else if constexpr (std::is_floating_point<T>::value) {
        requireValue(name, argument, "a real number");
        double value = 0;
        if (!realParts(text).valid || !realValue(text, value))
            failOption(name, text, "a real number");
        return static_cast<T>(value);
    } else {
        static_assert(std::is_arithmetic<T>::value || std::is_same<T, std::string>::value,
                      "option<T>: T must be an integer or floating type, bool or std::string");
    }
}

}  // namespace korvex_internal

namespace korvex {

// Whether the generator's command line names the option: an argument "--name=value" or
// "--name". Options are arguments like any other: they take part in the seed of rnd.
inline bool hasOption(const std::string& name) {
    return korvex_internal::optionValue(name).has_value();
}

// The value of the option "--name=value" read as T (an integer or floating type, bool, or
// std::string). A missing option ends the program as a failure that names it, and so does a
// value that is not a T.
template <typename T>
T option(const std::string& name) {
    const std::optional<korvex_internal::OptionArgument> value = korvex_internal::optionValue(name);
    if (!value) failWith("Option --" + name + " is missing: pass --" + name + "=<value>");
    return korvex_internal::optionAs<T>(name, *value);
}

// The same with a value for a missing option.
template <typename T>
T option(const std::string& name, const T& defaultValue) {
    const std::optional<korvex_internal::OptionArgument> value = korvex_internal::optionValue(name);
    return value ? korvex_internal::optionAs<T>(name, *value) : defaultValue;
}
// A text for a missing option, without writing std::string.
inline std::string option(const std::string& name, const char* defaultValue) {
    return option<std::string>(name, std::string(defaultValue));
}

}  // namespace korvex

// Checker: "--help" prints the help text and exits with 0; otherwise takes
// <input-file> <output-file> <answer-file> [<report-file> [<-appes>]] and binds the three
// streams in lenient mode. The result file is set before the streams are opened, so a missing
// output file is already reported into it.
inline void registerChecker(int argc, char* argv[]) {
    korvex_internal::registered = true;
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        korvex_internal::printHelp();
        std::exit(0);
    }
#ifdef CMS
    // CMS passes <input-file> <answer-file> <output-file>, exactly these three, and takes the
    // verdict from the standard streams alone.
    if (argc != 4)
        quit(_fail,
             std::string(korvex_internal::usageHead) + "<input-file> <answer-file> <output-file>");
    inStream.open(argv[1], testInput);
    ansStream.open(argv[2], juryAnswer);
    outStream.open(argv[3], contestantOutput);
    return;
#endif
#ifdef PROBLEM_PACKAGE
    // An output validator of the problem package format: <input_file> <answer_file>
    // <feedback_dir> and the test's own arguments, which the checker does not use; the output
    // comes on standard input.
    if (argc < 4 || argv[3][0] == '\0')
        quit(_fail, std::string(korvex_internal::usageHead) +
                        "<input_file> <answer_file> <feedback_dir> [<arguments>] < <team_output>");
    feedbackFolder = argv[3];
    if (feedbackFolder.back() != '/') feedbackFolder += '/';
    inStream.open(argv[1], testInput);
    ansStream.open(argv[2], juryAnswer);
    outStream.open(stdin, contestantOutput);
    return;
#endif
    if (argc < 4 || argc > 6)
        quit(_fail, korvex_internal::usageMessage + "\nUse \"--help\" to get help information");
    resultFileName.clear();
    xmlResult = false;
    if (argc == 6) {
        if (std::strcmp(argv[5], "-APPES") != 0 && std::strcmp(argv[5], "-appes") != 0) {
            // A result file left from an earlier run would still hold its verdict.
            std::remove(argv[4]);
            quit(_fail, korvex_internal::usageMessage);
        }
        xmlResult = true;
    }
    if (argc >= 5) resultFileName = argv[4];
    inStream.open(argv[1], testInput);
    outStream.open(argv[2], contestantOutput);
    ansStream.open(argv[3], juryAnswer);
}

// Checker whose file names come from the program itself: count (3 to 5) names follow, as
// const char*, in the order of the checker command line.
inline void registerCheckerArgs(int count, ...) {
    if (count < 3 || count > 5) quit(_fail, korvex_internal::usageMessage);
    std::vector<std::string> arguments(1);
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) arguments.push_back(va_arg(args, const char*));
    va_end(args);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    registerChecker(count + 1, argv.data());
}

// Sets the checker name shown by --help, formatted as printf does.
inline void setName(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void setName(const char* format, ...) {
    va_list args;
    va_start(args, format);
    checkerName = korvex_internal::formatBounded(format, args);
    va_end(args);
}

// Sends everything the program prints from now on to the file named by the test number.
// A file that cannot be created ends the program as a failure while standard output still
// works, so the generator cannot look successful after losing a test.
inline void startTest(int test) {
    const std::string fileName = std::to_string(test);
    std::FILE* probe = std::fopen(fileName.c_str(), "w");
    if (probe == nullptr || std::fclose(probe) != 0)
        quit(_fail, "Can not create test file \"" + fileName + "\"");
    if (std::freopen(fileName.c_str(), "w", stdout) == nullptr)
        quit(_fail, "Can not create test file \"" + fileName + "\"");
}

// Assertion: a false condition ends the program as a failure with the formatted message.
inline void ensuref(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void ensuref(bool condition, const char* format, ...) {
    if (condition) return;
    va_list args;
    va_start(args, format);
    const std::string message = korvex_internal::formatBounded(format, args);
    va_end(args);
    failWith(message);
}

// Assertion like assert(): a false condition ends the program as ensuref does, with the
// message taken verbatim.
inline void ensure(bool condition, const std::string& message = "") {
    if (!condition) failWith(message);
}
