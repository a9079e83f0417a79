// Verdicts: texts, exit codes, the blame rule, accepted output that is not complete,
// plain and XML result files, bounded formatting and the colour layer.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/korvex/core/driver_cases.h"
#include "korvex.h"

using namespace std::string_literals;
using core_cases::Case;
using core_cases::checkAll;

namespace {

const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
const std::string kSeeFile = "\nSee file to check exit message\n";

// quit on the contestant's output, bound to an empty file.
std::vector<std::string> onOutput(std::vector<std::string> ops) {
    ops.insert(ops.begin(), {"use", "out", "file", "out.txt", "1"});
    return ops;
}
const core_cases::Files kEmptyOutput = {{"out.txt", ""}};

TEST(CoreQuit, VerdictTextAndExitCodeByOutcome) {
    checkAll({
        {"accepted", "", onOutput({"quit", "0", "msg"}), "ok msg\n", 0, kEmptyOutput},
        {"wrong answer", "", onOutput({"quit", "1", "msg"}), "wrong answer msg\n", 1, kEmptyOutput},
        {"presentation error", "", onOutput({"quit", "2", "msg"}), "wrong output format msg\n", 2,
         kEmptyOutput},
        {"fail", "", onOutput({"quit", "3", "msg"}), "FAIL msg\n", 3, kEmptyOutput},
        {"extra output exits as presentation error", "", onOutput({"quit", "4", "msg"}),
         "wrong output format msg\n", 2, kEmptyOutput},
        {"pc(0) exits with 0", "", onOutput({"quit", "5", "msg"}), "partially correct (0) msg\n", 0,
         kEmptyOutput},
        {"pc(1) exits with 1", "", onOutput({"quit", "6", "msg"}), "partially correct (1) msg\n", 1,
         kEmptyOutput},
        {"pc(13) through quitf", "", onOutput({"quitf", "18", "result=%d", "7"}),
         "partially correct (13) result=7\n", 13, kEmptyOutput},
        {"negative outcome", "", onOutput({"quit", "-1", "msg"}), "FAIL What is the code ??? \n", 3,
         kEmptyOutput},
        {"empty message", "", onOutput({"quit", "1", ""}), "wrong answer \n", 1, kEmptyOutput},
    });
}

TEST(CoreQuit, StreamsOtherThanTheContestantsOutputAreBlamed) {
    checkAll({
        {"presentation error on stdin", "", core_cases::lenient({"quit", "2", "Expected EOLN"}),
         "FAIL Expected EOLN (stdin)\n", 3},
        {"fail on stdin keeps its message", "", core_cases::lenient({"quit", "3", "msg"}),
         "FAIL msg\n", 3},
        {"negative outcome on stdin is blamed first", "",
         core_cases::lenient({"quit", "-1", "msg"}), "FAIL msg (stdin)\n", 3},
        {"extra output on stdin", "", core_cases::lenient({"quit", "4", "msg"}),
         "FAIL msg (stdin)\n", 3},
        {"jury answer named by its file",
         "",
         {"use", "ans", "file", "ans.txt", "2", "quit", "1", "bad"},
         "FAIL bad (ans.txt)\n",
         3,
         {{"ans.txt", "1"}}},
        {"unbound outStream, wrong answer", "", {"freequit", "1", "msg"}, "FAIL msg ()\n", 3},
        {"unbound outStream, accepted", "", {"freequit", "0", "msg"}, "FAIL msg ()\n", 3},
        {"unbound outStream, quitf", "", {"quitf", "1", "result=%d", "7"}, "FAIL result=7 ()\n", 3},
        {"unbound outStream, fail", "", {"freequit", "3", "msg"}, "FAIL msg\n", 3},
        {"failWith keeps percent signs", "", {"failwith", "50%d%%"}, "FAIL 50%d%%\n", 3},
        {"reading error in the contestant's output",
         "",
         {"use", "out", "file", "out.txt", "1", "int"},
         "wrong output format Expected integer, but \"abc\" found\n",
         2,
         {{"out.txt", "abc"}}},
        // quitf on a stream formats and then blames like that stream's quit.
        {"quitf on the jury's answer",
         "",
         {"use", "ans", "file", "ans.txt", "2", "stream-quitf", "1", "jury has %d", "5"},
         "FAIL jury has 5 (ans.txt)\n",
         3,
         {{"ans.txt", "1"}}},
        {"quitf on the contestant's output",
         "",
         {"use", "out", "file", "out.txt", "1", "stream-quitf", "1", "found %d", "7"},
         "wrong answer found 7\n",
         1,
         {{"out.txt", "7"}}},
    });
}

TEST(CoreQuit, AcceptedOutputMustBeComplete) {
    const std::vector<std::string> readThenAccept = {"use", "out",      "file", "out.txt", "1",
                                                     "int", "freequit", "0",    "fine"};
    const std::string extra = "5\nwrong output format Extra information in the output file\n";
    checkAll({
        {"blanks and line ends after the data",
         "",
         readThenAccept,
         "5\nok fine\n",
         0,
         {{"out.txt", "5 \t\r\n\n  "}}},
        {"anything after 0x1A",
         "",
         readThenAccept,
         "5\nok fine\n",
         0,
         {{"out.txt", "5\r\n\x1A junk"}}},
        {"anything after a 0xFF byte",
         "",
         readThenAccept,
         "5\nok fine\n",
         0,
         {{"out.txt", "5 \xFFjunk"}}},
        {"a further token", "", readThenAccept, extra, 2, {{"out.txt", "5 6"}}},
        {"a zero byte", "", readThenAccept, extra, 2, {{"out.txt", "5\n\0"s}}},
        {"stream quit of the contestant's output",
         "",
         {"use", "out", "file", "out.txt", "1", "quit", "0", "fine"},
         "wrong output format Extra information in the output file\n",
         2,
         {{"out.txt", "x"}}},
    });
}

TEST(CoreQuit, ResultFile) {
    auto withResult = [](std::vector<std::string> ops, bool xml) {
        std::vector<std::string> args = {"result", "result.txt"};
        if (xml) args.push_back("xml");
        args.insert(args.end(), {"use", "out", "file", "out.txt", "1"});
        args.insert(args.end(), ops.begin(), ops.end());
        return args;
    };
    checkAll({
        {"plain file holds the message alone", "", withResult({"quit", "1", "a<b\tc"}, false),
         kSeeFile, 1, kEmptyOutput, "a<b\tc"s},
        {"xml wrong answer", "", withResult({"quit", "1", "msg"}, true), kSeeFile, 1, kEmptyOutput,
         kXmlHead + "<result outcome = \"wrong-answer\">msg</result>\n"},
        {"xml accepted", "", withResult({"quit", "0", "fine"}, true), kSeeFile, 0, kEmptyOutput,
         kXmlHead + "<result outcome = \"accepted\">fine</result>\n"},
        {"xml presentation error", "", withResult({"quit", "2", "m"}, true), kSeeFile, 2,
         kEmptyOutput, kXmlHead + "<result outcome = \"presentation-error\">m</result>\n"},
        {"xml fail", "", withResult({"quit", "3", "m"}, true), kSeeFile, 3, kEmptyOutput,
         kXmlHead + "<result outcome = \"fail\">m</result>\n"},
        {"xml extra output",
         "",
         withResult({"quit", "0", "fine"}, true),
         kSeeFile,
         2,
         {{"out.txt", "7"}},
         kXmlHead + "<result outcome = \"presentation-error\">Extra information in the output "
                    "file</result>\n"},
        {"xml partially correct", "", withResult({"quitf", "18", "result=%d", "7"}, true), kSeeFile,
         13, kEmptyOutput,
         kXmlHead + "<result outcome = \"partially-correct\" pctype = \"13\">result=7</result>\n"},
        {"xml escapes", "", withResult({"quit", "1", "<&\"\t'>\r\n\x1F\x7F\xE9"}, true), kSeeFile,
         1, kEmptyOutput,
         kXmlHead +
             "<result outcome = \"wrong-answer\">&lt;&amp;&quot;.'&gt;...\x7F\xE9</result>\n"},
        {"xml blamed stream",
         "",
         {"result", "result.txt", "xml", "stdin", "quit", "2", "Expected EOLN"},
         kSeeFile,
         3,
         {},
         kXmlHead + "<result outcome = \"fail\">Expected EOLN (stdin)</result>\n"},
        {"zero bytes of a quoted token survive in the plain file",
         "1\0x"s,
         {"result", "result.txt", "stdin", "int"},
         kSeeFile,
         3,
         {},
         "Expected integer, but \"1\0x\" found (stdin)"s},
        {"missing output file reported into the result file",
         "",
         {"result", "result.txt", "xml", "use", "out", "file", "absent.txt", "1"},
         kSeeFile,
         2,
         {},
         kXmlHead + "<result outcome = \"presentation-error\">File not found: "
                    "&quot;absent.txt&quot;</result>\n"},
        {"unwritable result file is reported on the console only",
         "",
         {"result", "no/such/dir/result.txt", "use", "out", "file", "out.txt", "1", "quit", "1",
          "msg"},
         "FAIL Can not write to Result file\n",
         3,
         kEmptyOutput},
    });
}

TEST(CoreQuit, ConsoleCarriesEveryByteOfTheMessage) {
    checkAll({
        {"zero byte in a quoted token", "1\0x"s, core_cases::strict({"int"}),
         core_cases::failStdin("Expected integer, but \"1\0x\" found"s), 3},
    });
}

TEST(CoreQuit, FormattedMessageIsCutAtTheBuffer) {
    const size_t kLongest = 2097151;
    struct Row {
        size_t length, shown;
    };
    // Texts up to 511 bytes are formatted on the stack, longer ones in a buffer of their size.
    for (Row row : {Row{10, 10}, Row{511, 511}, Row{512, 512}, Row{513, 513},
                    Row{kLongest, kLongest}, Row{kLongest + 1, kLongest}, Row{3000000, kLongest}}) {
        core_cases::check({"long quitf",
                           "",
                           {"quitf-long", "3", std::to_string(row.length)},
                           "FAIL " + std::string(row.shown, 'x') + "\n",
                           3});
    }
}

std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = korvex_internal::formatBounded(format, args);
    va_end(args);
    return text;
}

TEST(CoreFormatBounded, KeepsZeroBytesAndFormats) {
    EXPECT_EQ(formatted("a%cb", 0), "a\0b"s);
    EXPECT_EQ(formatted("%d%%", 50), "50%");
    EXPECT_EQ(formatted("%s=%05.1f", "x", 2.25), "x=002.2");
}

TEST(CoreExitCode, ByOutcome) {
    struct Row {
        Outcome outcome;
        int code;
    };
    for (Row row : {Row{_accepted, 0}, Row{_wrong_answer, 1}, Row{_presentation_error, 2},
                    Row{_fail, 3}, Row{_extra_output, 4}, Row{_pc(0), 0}, Row{_pc(13), 13},
                    Row{Outcome(-1), 3}, Row{Outcome(-100), 3}}) {
        EXPECT_EQ(exitCodeOf(row.outcome), row.code) << int(row.outcome);
    }
    EXPECT_EQ(int(_pc(13)), 18);
}

TEST(CoreGlobals, InitialValues) {
    EXPECT_EQ(resultFileName, "");
    EXPECT_FALSE(xmlResult);
    EXPECT_EQ(checkerName, "untitled checker");
    for (InStream* s : {&inStream, &outStream, &ansStream}) {
        EXPECT_EQ(s->file, nullptr);
        EXPECT_EQ(s->name, "");
        EXPECT_EQ(s->role, testInput);
        EXPECT_EQ(s->binding, InStream::Binding::closed);
        EXPECT_FALSE(s->strict);
    }
}

TEST(CoreXmlEscape, ByteByByte) {
    struct Row {
        std::string in, out;
    };
    for (const Row& row : {Row{"plain text", "plain text"}, Row{"<&\">'", "&lt;&amp;&quot;&gt;'"},
                           Row{"\0\t\r\n\x1F"s, "....."}, Row{" \x7F\x80\xFF", " \x7F\x80\xFF"}}) {
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        writeXmlEscaped(file, row.in);
        std::rewind(file);
        std::string written;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) written += char(c);
        std::fclose(file);
        EXPECT_EQ(written, row.out);
    }
}

TEST(CoreColour, TerminalCodesByAttribute) {
    struct Row {
        int attribute;
        const char* code;
    };
    for (Row row : {Row{0x0A, "\033[92m"}, Row{0x0C, "\033[91m"}, Row{0x0B, "\033[96m"},
                    Row{0x0E, "\033[93m"}, Row{0x07, "\033[0m"}}) {
        EXPECT_EQ(korvex_internal::ansiColorCode(row.attribute), row.code) << row.attribute;
    }
}

// On a terminal the text is painted and grey restored; piped output (every driver case
// above) carries no escape codes.
TEST(CoreColour, ConsoleWriteOnATerminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);

    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(terminal, STDOUT_FILENO);
    consoleWrite(0x0C, "wrong answer ");
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(terminal);

    std::string seen;
    char chunk[256];
    pollfd ready = {master, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0 && (ready.revents & POLLIN)) {
        ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0) break;
        seen.append(chunk, size_t(got));
    }
    close(master);
    EXPECT_EQ(seen, "\033[91mwrong answer \033[0m");
}

}  // namespace
