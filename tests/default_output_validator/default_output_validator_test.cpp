/*
 * Runs the validator as a separate program in temporary folders and pins what its caller sees:
 * exit status 42 for a right output, 43 for a wrong one, 1 when it cannot judge, along with
 * judgemessage.txt and standard error. The tables of judged cases go through expectJudged, which
 * has judge build a folder, feed the output on standard input and collect the results. Refused
 * arguments, failing reads and writes, and memory use need other set-ups, so those tests prepare
 * their folders themselves; the ones that need a file or folder as standard input start the
 * program through runner::runLimited.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tests/common/harness.h"

namespace {

const std::string kProgram = "default_output_validator";

// What one run left behind. The marker in message keeps a missing file apart from an empty one,
// which matters because an accepted output must leave no file at all.
struct Judged {
    int status;
    std::string message;  // judgemessage.txt; "(none)" when it was not written
    std::string err;
};

// Runs the validator on answer and output in a fresh folder: input file "in", answer "ans",
// feedback folder "feedback/".
Judged judge(const std::string& answer, const std::string& output,
             const std::vector<std::string>& flags) {
    // A new folder for each run, so that a message from an earlier case cannot be taken for this
    // one's.
    const std::string dir = harness::makeTempDir();
    // The input is empty because no expected result here depends on it, but it must exist: the
    // validator refuses a missing one.
    harness::writeFile(dir + "/in", "");
    harness::writeFile(dir + "/ans", answer);
    ::mkdir((dir + "/feedback").c_str(), 0755);
    // These names are relative to dir, which is handed to harness::run below. The final slash of
    // the feedback folder is one of two accepted forms; AcceptsWhatTheFlagsAllow covers the other.
    std::vector<std::string> args = {"in", "ans", "feedback/"};
    args.insert(args.end(), flags.begin(), flags.end());
    const harness::Result r = harness::run(harness::bin(kProgram), args, output, dir);
    const std::string message_path = dir + "/feedback/judgemessage.txt";
    return {r.status,
            harness::fileExists(message_path) ? harness::readFile(message_path) : "(none)", r.err};
}

// One comparison and its expected outcome. An empty message with status 43 leaves the text
// unchecked; with status 42 the field is not looked at, since expectJudged then demands that no
// message was written.
struct Case {
    const char* name;
    std::string answer, output;
    std::vector<std::string> flags;
    int status;
    std::string message;  // the whole judge message without its line feed; "" to leave unchecked
};

const std::vector<std::string> kNone;
const std::vector<std::string> kSpace = {"space_change_sensitive"};
const std::vector<std::string> kCase = {"case_sensitive"};

// Checks one case in full. Standard error must stay empty for both verdicts: the explanation of a
// wrong answer belongs in the feedback folder, and only a run without a verdict writes to standard
// error.
void expectJudged(const Case& c) {
    SCOPED_TRACE(c.name);
    const Judged j = judge(c.answer, c.output, c.flags);
    EXPECT_EQ(j.status, c.status) << j.message << j.err;
    EXPECT_EQ(j.err, "");
    // An accepted output leaves no message; a refused one leaves exactly the expected line and one
    // line feed, nothing before or after.
    if (c.status == 42) {
        EXPECT_EQ(j.message, "(none)");
    } else if (!c.message.empty()) {
        EXPECT_EQ(j.message, c.message + "\n");
    }
}

TEST(DefaultOutputValidator, ComparesTokensAndIgnoresWhitespaceByDefault) {
    using namespace std::string_literals;
    const Case cases[] = {
        {"identical", "1 2\n3\n", "1 2\n3\n", kNone, 42, ""},
        {"any whitespace between, CR LF, no last line feed", "1 2\n3\n", "  1\t\r\n2 3", kNone, 42,
         ""},
        {"all six whitespace bytes", "a b", "a \t\n\v\f\rb\n\n", kNone, 42, ""},
        {"empty against empty", "", "", kNone, 42, ""},
        {"empty answer, whitespace output", "\n", " \n\n\t", kNone, 42, ""},
        {"a token more", "1 2\n", "1 2 3\n", kNone, 43,
         "line 1, token 3: expected the end of the output, got \"3\""},
        {"a token less", "1 2\n3\n", "1 2\n", kNone, 43,
         "line 2, token 3: the output ends, "
         "expected \"3\""},
        {"empty output", "7\n", "", kNone, 43,
         "line 1, token 1: the output is empty, expected \"7\""},
        {"whitespace only", "7\n", "\n\n", kNone, 43,
         "line 3, token 1 (line 1 of the answer): the output holds only whitespace, expected "
         "\"7\""},
        {"tokens joined", "1 2\n", "12\n", kNone, 43,
         "line 1, token 1: expected \"1\", got \"12\""},
        {"a different token, lines apart", "1\n2\n3\n", "1 2 4\n", kNone, 43,
         "line 1, token 3 (line 3 of the answer): expected \"3\", got \"4\""},
        // Only those six bytes separate: NUL and non-ASCII spaces belong to the token.
        {"NUL inside a token", "a b", "a\0b"s, kNone, 43,
         "line 1, token 1: expected \"a\", got \"a\\x00b\""},
        {"NUL after a token", "a\n", "a\0\n"s, kNone, 43, ""},
        {"NUL after equal bytes, both", "a\0b\n"s, "a\0c\n"s, kNone, 43, ""},
        {"NUL the same in both", "a\0b\n"s, "a\0b\n"s, kNone, 42, ""},
        {"no-break space", "a b",
         "a\xC2\xA0"
         "b",
         kNone, 43, ""},
        {"next line is not whitespace", "a b",
         "a\xC2\x85"
         "b",
         kNone, 43, ""},
    };
    for (const Case& c : cases) expectJudged(c);
}

TEST(DefaultOutputValidator, FoldsAsciiCaseUnlessCaseSensitive) {
    // A fold that set bit 0x20 in every byte would take [ (0x5B) for { (0x7B), @ (0x40) for `
    // (0x60), and the second byte 0x89 for 0xA9, so each of these pairs must stay different.
    // Without a tolerance flag even numbers are plain strings: 1.0 is not 1, and 1E5 equals 1e5
    // only through folding.
    const Case cases[] = {
        {"case folded", "Yes\nIMPOSSIBLE\n", "yes\nimpossible\n", kNone, 42, ""},
        {"case sensitive", "Yes\n", "yes\n", kCase, 43,
         "line 1, token 1: expected \"Yes\", got \"yes\" (they differ in case only)"},
        {"case sensitive, identical", "Yes\n", "Yes\n", kCase, 42, ""},
        // Only A-Z fold: the bytes 32 apart around them are different characters.
        {"[ is not {", "[", "{", kNone, 43, ""},
        {"@ is not `", "@", "`", kNone, 43, ""},
        {"non-ASCII letters are not folded", "\xC3\x89", "\xC3\xA9", kNone, 43, ""},
        {"numbers as strings without a tolerance", "1.0\n", "1\n", kNone, 43,
         "line 1, token 1: expected \"1.0\", got \"1\""},
        {"an exponent's case folds as a string", "1E5", "1e5", kNone, 42, ""},
        {"an exponent's case as a string, case sensitive", "1E5", "1e5", kCase, 43, ""},
    };
    for (const Case& c : cases) expectJudged(c);
}

TEST(DefaultOutputValidator, SpaceChangeSensitiveWantsTheSameWhitespace) {
    const Case cases[] = {
        {"identical", " 1  2\r\n\n", " 1  2\r\n\n", kSpace, 42, ""},
        {"a space more", "1 2\n", "1  2\n", kSpace, 43,
         "line 1, after token 1: expected \"2\", got a space (the whitespace must be the same)"},
        {"a line feed for a space", "1 2\n", "1\n2\n", kSpace, 43,
         "line 1, after token 1: expected a space, got a line feed (the whitespace must be the "
         "same)"},
        {"the last line feed missing", "1 2\n", "1 2", kSpace, 43,
         "line 1, after token 2: expected a line feed, got the end of the output (the whitespace "
         "must be the same)"},
        {"a line more at the end", "1 2\n", "1 2\n\n", kSpace, 43,
         "line 2, after token 2: expected the end of the output, got a line feed (the whitespace "
         "must be the same)"},
        {"CR LF for LF", "1\n", "1\r\n", kSpace, 43, ""},
        {"a leading space", "1\n", " 1\n", kSpace, 43,
         "line 1, before the first token: expected \"1\", got a space (the whitespace must be the "
         "same)"},
        {"a tab for a space", "1 2", "1\t2", kSpace, 43, ""},
        {"whitespace where a token follows", "1 2\n", "1 2 3\n", kSpace, 43, ""},
        {"tokens still compared", "1 2\n", "1 3\n", kSpace, 43, ""},
        {"case still folded", "a b\n", "A B\n", kSpace, 42, ""},
        {"empty against a line feed", "", "\n", kSpace, 43, ""},
    };
    for (const Case& c : cases) expectJudged(c);
}

TEST(DefaultOutputValidator, ComparesNumbersWithinTheTolerances) {
    // 3.14159 and 3.1416 differ by 1e-5, which lies between the tolerances 1e-4 and 1e-6, so the
    // same pair is accepted under one and refused under the other.
    const std::vector<std::string> abs4 = {"float_absolute_tolerance", "1e-4"};
    const std::vector<std::string> abs6 = {"float_absolute_tolerance", "1e-6"};
    // Relative to the answer: for 1000 this allows a difference of 1, so 1000.9 passes and 1001.1
    // does not.
    const std::vector<std::string> rel3 = {"float_relative_tolerance", "1e-3"};
    // The single flag sets both tolerances, and meeting one is enough. 1000.4 for 1000 is off by
    // 0.4, too much absolutely but only 4e-4 relatively; 0.0014 for 0.001 is off by 0.4 relatively
    // but only 4e-4 absolutely. With 0.0016 the differences are 6e-4 and 0.6, and neither holds.
    const std::vector<std::string> both = {"float_tolerance", "5e-4"};
    // A tolerance of 0 still switches to comparing numbers, so 5. equals 5, but both tokens must
    // read as the same double.
    const std::vector<std::string> zero = {"float_tolerance", "0"};
    // The answer's token chooses the comparison. If it is a decimal number within the range of a
    // double, the output's token must be one too, and the tolerances apply; otherwise both are
    // compared as strings, with the usual case rule. The inclusive cases use halves, which binary
    // represents exactly, so rounding cannot blur the boundary. The tolerance 1e300 on the answer
    // 1e308 allows an infinite difference, so inf and 1e400 must be turned down as tokens, before
    // any arithmetic.
    const Case cases[] = {
        {"within the absolute tolerance", "3.14159\n", "3.1416\n", abs4, 42, ""},
        {"beyond the absolute tolerance", "3.14159\n", "3.1416\n", abs6, 43,
         "line 1, token 1: expected \"3.14159\", got \"3.1416\": a difference of 1e-05 "
         "(relative 3.18e-06), above the tolerance (absolute 1e-6)"},
        {"the absolute tolerance is inclusive",
         "1",
         "1.5",
         {"float_absolute_tolerance", "0.5"},
         42,
         ""},
        {"within the relative tolerance", "1000\n", "1000.9\n", rel3, 42, ""},
        {"beyond the relative tolerance", "1000\n", "1001.1\n", rel3, 43, ""},
        {"the relative tolerance is inclusive",
         "2",
         "3",
         {"float_relative_tolerance", "0.5"},
         42,
         ""},
        {"float_tolerance: either suffices", "1000 0.001\n", "1000.4 0.0014\n", both, 42, ""},
        {"float_tolerance: neither holds", "1000 0.001\n", "1000.4 0.0016\n", both, 43,
         "line 1, token 2: expected \"0.001\", got \"0.0016\": a difference of 0.0006 (relative "
         "0.6), above the tolerance (absolute 5e-4, relative 5e-4)"},
        {"two tolerances: either suffices",
         "1000 0.001\n",
         "1000.4 0.0014\n",
         {"float_relative_tolerance", "5e-4", "float_absolute_tolerance", "5e-4"},
         42,
         ""},
        {"integers are numbers too", "10\n", "10.4\n", {"float_absolute_tolerance", "0.5"}, 42, ""},
        // The relative tolerance of an answer 0 takes only 0.
        {"relative: 0 against 0.0", "0\n", "0.0\n", {"float_relative_tolerance", "1e-9"}, 42, ""},
        {"relative: 0 against -0", "0\n", "-0\n", {"float_relative_tolerance", "1e-9"}, 42, ""},
        {"relative: 0 against a tiny number",
         "0\n",
         "1e-300\n",
         {"float_relative_tolerance", "0.5"},
         43,
         "line 1, token 1: expected \"0\", got \"1e-300\": a difference of 1e-300, above the "
         "tolerance (relative 0.5)"},
        // Every notation of the decimal grammar is a number.
        {"decimal notations", "100000 0.5 5 5 10 -0.0005 0.001 16\n",
         "1e5 .5 5. +5 1.E1 -.5e-3 1000E-6 0016.000\n", zero, 42, ""},
        {"an exponent's case, case sensitive",
         "1e5",
         "1E5",
         {"case_sensitive", "float_tolerance", "0"},
         42,
         ""},
        {"thirty digits on each side", "123456789012345678901234567890.5",
         "123456789012345678901234567890.500000000000000000000000000000", zero, 42, ""},
        {"nearer 0 than a double", "0\n", "1e-400\n", zero, 42, ""},
        {"the smallest double, two ways", "5e-324\n", "4.940656e-324\n", zero, 42, ""},
        // Doubles are compared, not their decimals: these two round to the same one.
        {"the same double", "4077010.1144402949\n", "4077010.114440295\n", zero, 42, ""},
        {"nine hundred digits", "0.1\n", "0." + std::string(900, '0') + "1e900\n", zero, 42, ""},
        // Anything else is not, where the answer has a number.
        {"hexadecimal", "16\n", "0x10\n", both, 43,
         "line 1, token 1: expected the number \"16\", got \"0x10\", not a decimal number"},
        {"hexadecimal with an exponent", "8\n", "0x1p3\n", both, 43, ""},
        {"inf", "1e308\n", "inf\n", {"float_relative_tolerance", "1e300"}, 43, ""},
        {"nan", "1\n", "nan\n", both, 43, ""},
        {"an exponent without digits", "1\n", "1e\n", both, 43, ""},
        {"an exponent's sign without digits", "1\n", "1e+\n", both, 43, ""},
        {"a point alone", "0\n", ".\n", both, 43, ""},
        {"a sign alone", "0\n", "-\n", both, 43, ""},
        {"a comma", "1.5\n", "1,5\n", both, 43, ""},
        {"a trailing letter", "1.5\n", "1.5x\n", both, 43, ""},
        {"beyond the range of a double",
         "1e308\n",
         "1e400\n",
         {"float_relative_tolerance", "1e300"},
         43,
         "line 1, token 1: expected the number \"1e308\", got \"1e400\", beyond the range of a "
         "double"},
        {"a word for a number", "3.5\n", "abc\n", both, 43, ""},
        // An answer token that is not a number is compared as a string, case folded or not.
        {"answer not a number, case folded", "abc 1\n", "ABC 1.0001\n", both, 42, ""},
        {"answer not a number, case sensitive",
         "abc\n",
         "ABC\n",
         {"case_sensitive", "float_tolerance", "1"},
         43,
         ""},
        {"answer hexadecimal is a string", "0x10\n", "16\n", both, 43,
         "line 1, token 1: expected \"0x10\", got \"16\""},
        {"answer hexadecimal, case sensitive",
         "0x10\n",
         "0X10\n",
         {"case_sensitive", "float_relative_tolerance", "1e-6"},
         43,
         ""},
        {"answer inf is a string", "inf\n", "INF\n", both, 42, ""},
        {"answer 1e is a string", "1e\n", "1\n", both, 43, ""},
        {"answer beyond the range is a string", "1e400\n", "1E400\n", both, 42, ""},
        {"answer beyond the range, another number",
         "1e400\n",
         "1e401\n",
         {"float_relative_tolerance", "1"},
         43,
         ""},
    };
    for (const Case& c : cases) expectJudged(c);
}

TEST(DefaultOutputValidator, ShowsLongTokensCut) {
    // Beyond the buffer: the token is streamed, and the message shows its beginning only.
    const std::string long_x(300000, 'x');
    // A message shows 40 bytes of a longer token, then its full length. In the UTF-8 case a
    // two-byte character fills bytes 40 and 41, so 41 bytes are shown, of 39 + 2 + 20 = 61. The
    // two long tokens that differ in their last byte look alike in the message, so only a
    // comparison carried to the end tells them apart. The long number has 300000 zeros after the
    // point before its 1, which the exponent 300000 moves back to 0.1.
    const Case cases[] = {
        {"a long token, equal", long_x, long_x + "\n", kNone, 42, ""},
        {"a long token, last byte different", long_x, long_x.substr(1) + "y", kNone, 43,
         "line 1, token 1: expected \"" + long_x.substr(0, 40) + "...\" (300000 bytes), got \"" +
             long_x.substr(0, 40) + "...\" (300000 bytes)"},
        {"a long token against a short one", "abc\n", long_x + "\n", kNone, 43,
         "line 1, token 1: expected \"abc\", got \"" + long_x.substr(0, 40) +
             "...\" (300000 bytes)"},
        {"held whole, its length shown", "x", std::string(100, 'x') + "y", kNone, 43,
         "line 1, token 1: expected \"x\", got \"" + long_x.substr(0, 40) + "...\" (101 bytes)"},
        {"a long number",
         "0.1\n",
         "0." + std::string(300000, '0') + "1e300000\n",
         {"float_tolerance", "0"},
         42,
         ""},
        {"a UTF-8 character is not cut", "a",
         std::string(39, 'a') + "\xC3\xA9" + std::string(20, 'a'), kNone, 43,
         "line 1, token 1: expected \"a\", got \"" + std::string(39, 'a') +
             "\xC3\xA9...\" (61 "
             "bytes)"},
    };
    for (const Case& c : cases) expectJudged(c);
}

// A command line the validator must turn down. Its err has to follow the program's name and a
// colon directly, so it starts at the beginning of the complaint, though it may stop before the
// end.
struct Refused {
    const char* name;
    std::vector<std::string> args;  // after the program; "in", "ans", "fb" exist
    std::string err;                // a part of standard error
};

TEST(DefaultOutputValidator, RefusesWrongArgumentsAndFiles) {
    // The cases cover the count of arguments, the flags, their values, and the files and folders.
    // Since float_tolerance stands for both tolerances, it clashes with either of the others,
    // whichever comes first; the two separate tolerances may be given together, each once. A
    // tolerance follows the same decimal notation as the tokens, so hexadecimal, inf and values
    // beyond the range of a double are refused, and so is a negative one.
    const Refused cases[] = {
        {"no arguments", {}, "three arguments are needed"},
        {"two arguments", {"in", "ans"}, "three arguments are needed"},
        {"unknown flag", {"in", "ans", "fb", "bogus"}, "unknown flag \"bogus\""},
        {"a flag in capitals", {"in", "ans", "fb", "CASE_SENSITIVE"}, "unknown flag"},
        {"an empty flag", {"in", "ans", "fb", ""}, "unknown flag \"\""},
        {"tolerance without value",
         {"in", "ans", "fb", "float_tolerance"},
         "float_tolerance needs a value"},
        {"tolerance not a number",
         {"in", "ans", "fb", "float_absolute_tolerance", "x"},
         "float_absolute_tolerance needs a decimal number, not \"x\""},
        {"tolerance hexadecimal",
         {"in", "ans", "fb", "float_tolerance", "0x1p-3"},
         "float_tolerance needs a decimal number, not \"0x1p-3\""},
        {"tolerance inf",
         {"in", "ans", "fb", "float_tolerance", "inf"},
         "float_tolerance needs a decimal number"},
        {"tolerance beyond the range",
         {"in", "ans", "fb", "float_tolerance", "1e999"},
         "float_tolerance needs a decimal number, not \"1e999\""},
        {"tolerance negative",
         {"in", "ans", "fb", "float_relative_tolerance", "-1e-6"},
         "float_relative_tolerance cannot be negative: -1e-6"},
        {"the same tolerance twice",
         {"in", "ans", "fb", "float_absolute_tolerance", "1", "float_absolute_tolerance", "1"},
         "float_absolute_tolerance is given twice"},
        {"float_tolerance twice",
         {"in", "ans", "fb", "float_tolerance", "1", "float_tolerance", "1"},
         "float_tolerance is given twice"},
        {"float_tolerance, then another",
         {"in", "ans", "fb", "float_tolerance", "1", "float_relative_tolerance", "1"},
         "float_tolerance cannot be combined with another tolerance"},
        {"another, then float_tolerance",
         {"in", "ans", "fb", "float_absolute_tolerance", "1", "float_tolerance", "1"},
         "float_tolerance cannot be combined with another tolerance"},
        {"no input file", {"missing", "ans", "fb"}, "cannot open missing: No such file"},
        {"no answer file", {"in", "missing", "fb"}, "cannot open missing: No such file"},
        {"answer is a folder", {"in", "fb", "fb"}, "fb is a folder, not a file"},
        {"no feedback folder", {"in", "ans", "missing/"}, "cannot find missing/"},
        {"feedback is a file", {"in", "ans", "ans"}, "ans is not a folder"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = harness::makeTempDir();
        harness::writeFile(dir + "/in", "");
        harness::writeFile(dir + "/ans", "1\n");
        ::mkdir((dir + "/fb").c_str(), 0755);
        // The output 2 is wrong for the answer 1, so a validator that went on despite the bad
        // arguments would end with 43 and leave a message, and the checks below would notice.
        const harness::Result r = harness::run(harness::bin(kProgram), c.args, "2\n", dir);
        // 42 and 43 are verdicts on the output; a run that could not judge must end with neither.
        EXPECT_NE(r.status, 42);
        EXPECT_NE(r.status, 43);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("default_output_validator: " + c.err), std::string::npos) << r.err;
        // The folder fb exists in every case, even where the arguments name another, so a missing
        // message is not due to a missing folder.
        EXPECT_FALSE(harness::fileExists(dir + "/fb/judgemessage.txt"));
    }
}

TEST(DefaultOutputValidator, AcceptsWhatTheFlagsAllow) {
    // A boolean flag twice is harmless, and the feedback folder needs no final slash.
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/in", "");
    harness::writeFile(dir + "/ans", "A\n");
    ::mkdir((dir + "/fb").c_str(), 0755);
    const harness::Result twice = harness::run(
        harness::bin(kProgram), {"in", "ans", "fb", "case_sensitive", "case_sensitive"}, "A", dir);
    EXPECT_EQ(twice.status, 42) << twice.err;
    // The accepted run alone would not show that the repeated flag was understood. This one does
    // for the single flag: without it, a would pass for A. Its message also has to land inside fb
    // although the argument lacks the slash.
    const harness::Result wrong =
        harness::run(harness::bin(kProgram), {"in", "ans", "fb", "case_sensitive"}, "a", dir);
    EXPECT_EQ(wrong.status, 43) << wrong.err;
    EXPECT_EQ(harness::readFile(dir + "/fb/judgemessage.txt"),
              "line 1, token 1: expected \"A\", got \"a\" (they differ in case only)\n");
}

TEST(DefaultOutputValidator, FailsWhereItCannotReadOrReport) {
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/in", "");
    harness::writeFile(dir + "/ans", "1\n");
    ::mkdir((dir + "/fb").c_str(), 0755);
    // Standard input a folder: every read fails.
    runner::Redirects streams;
    // A folder can be opened for reading, but reading from it fails, which is neither an empty
    // output nor a wrong one. harness::run takes the output as text, so the redirection needs the
    // runner itself.
    streams.stdin_path = dir;
    runner::Limits limits;
    // Both limits only end a run that hangs; nothing here measures speed.
    limits.cpu_seconds = 60;
    limits.wall_seconds = 120;
    const runner::RunOutcome unreadable =
        runner::runLimited({harness::bin(kProgram), "in", "ans", "fb/"}, dir, streams, limits);
    EXPECT_EQ(unreadable.exit_code, 1);
    EXPECT_NE(unreadable.err.find("cannot read the output on standard input"), std::string::npos)
        << unreadable.err;
    // A wrong answer whose message cannot be written is no judgement.
    ::mkdir((dir + "/fb/judgemessage.txt").c_str(), 0755);
    // A folder in the message's place stops the file from being opened for writing even when the
    // tests run as root, which removing write permission would not. The output is wrong, so the
    // status would be 43 had the message been written.
    const harness::Result unwritable =
        harness::run(harness::bin(kProgram), {"in", "ans", "fb/"}, "2\n", dir);
    EXPECT_EQ(unwritable.status, 1);
    // One slash in the reported path, although the argument already ends in one.
    EXPECT_NE(unwritable.err.find("cannot write fb/judgemessage.txt"), std::string::npos)
        << unwritable.err;
}

// Runs the validator on the files answer and output (its standard input) of dir, and returns
// the run with its peak memory.
runner::RunOutcome runOnFiles(const std::string& dir, const std::string& answer,
                              const std::string& output, const std::vector<std::string>& flags) {
    harness::writeFile(dir + "/in", "");
    ::mkdir((dir + "/fb").c_str(), 0755);
    // Here the program is the first element, while harness::run takes it apart from its arguments.
    // The answer is passed as a name relative to dir, which is also handed to runLimited; standard
    // input below gets its full path.
    std::vector<std::string> argv = {harness::bin(kProgram), "in", answer, "fb/"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    runner::Redirects streams;
    streams.stdin_path = dir + "/" + output;
    runner::Limits limits;
    limits.cpu_seconds = 300;
    limits.wall_seconds = 600;
    return runner::runLimited(argv, dir, streams, limits);
}

// Writes piece to path at least times times, in blocks of 4096, so that a large file neither takes
// one write per piece nor has to be held in memory. The count is rounded up to whole blocks:
// 9586980 pieces become 2341 blocks, 9588736 pieces. It returns void because the ASSERT_ macros
// need that, and a failing one leaves only this function, not the calling test.
void writeRepeated(const std::string& path, const std::string& piece, size_t times) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string block;
    for (size_t i = 0; i < 4096; ++i) block += piece;
    for (size_t done = 0; done < times; done += 4096)
        ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    ::close(fd);
}

TEST(DefaultOutputValidator, StreamsLargeOutputsInBoundedMemory) {
    // Whoever held the output, or one of its tokens, would need the whole of it: 128 MiB; the
    // validator needs some 1 MiB, 8 MiB with the sanitizers.
    constexpr long kBoundKib = 32 * 1024;
    const std::string dir = harness::makeTempDir();
    {
        // 128 MiB of short tokens, compared as numbers.
        writeRepeated(dir + "/many", "12345.6789 -1\n", (size_t{128} << 20) / 14);
        // The same file serves as answer and output, so every pair of tokens is equal and the run
        // must go through to the end. The piece is 14 bytes long, hence the division by 14 above.
        const runner::RunOutcome run = runOnFiles(dir, "many", "many", {"float_tolerance", "1e-6"});
        EXPECT_EQ(run.exit_code, 42) << run.err;
        EXPECT_LT(run.peak_kib, kBoundKib);
        ::unlink((dir + "/many").c_str());
    }
    {
        // One token of 128 MiB of NUL bytes: a sparse file, on no disk.
        const int fd = ::open((dir + "/nul").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Growing an empty file this way makes its bytes read as NUL. NUL is not whitespace, so
        // the whole file is a single token.
        ASSERT_EQ(::ftruncate(fd, off_t{128} << 20), 0);
        ::close(fd);
        // No flags, so the token is compared as a string and no number is read.
        const runner::RunOutcome run = runOnFiles(dir, "nul", "nul", {});
        EXPECT_EQ(run.exit_code, 42) << run.err;
        EXPECT_LT(run.peak_kib, kBoundKib);
    }
    {
        // One number of 32 MiB digits against its short form.
        harness::writeFile(dir + "/short", "1\n");
        const int fd = ::open((dir + "/digits").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "1.", 2), 2);
        ::close(fd);
        // Opened again for appending, so that the zeros follow the "1." already written.
        const int append = ::open((dir + "/digits").c_str(), O_WRONLY | O_APPEND);
        const std::string zeros(1 << 20, '0');
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(::write(append, zeros.data(), zeros.size()),
                      static_cast<ssize_t>(zeros.size()));
        ::close(append);
        // A tolerance of 0 accepts only the double 1 itself. The reader has to take in every digit
        // up to the end of the token, since a later byte could still add an exponent or make it no
        // number.
        const runner::RunOutcome run = runOnFiles(dir, "short", "digits", {"float_tolerance", "0"});
        EXPECT_EQ(run.exit_code, 42) << run.err;
        // The digits alone fill 32 MiB, as much as the bound, so a validator that held the token
        // would exceed it.
        EXPECT_LT(run.peak_kib, kBoundKib);
    }
}

}  // namespace
