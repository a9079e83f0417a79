// Registration through the driver program: the checker command line with its help text and
// usage failures, the result file, test files of a generator, and the assertions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/harness.h"
#include "korvex.h"

namespace {

// One-line form of the usage text, shared by the command-line test and the stale-result test,
// which put "FAIL " in front and a line end behind. The help text lays the same arguments out over
// several lines, so helpText spells out its own copy and both must change together.
const std::string kUsage =
    "Program must be run with the following arguments: "
    "<input-file> <output-file> <answer-file> [<report-file> [<-appes>]]";

// Splits at line feeds and drops them. A blank line in the middle stays as an empty string, while
// a final line feed adds no extra entry: "a\n\nb\n" gives "a", "" and "b". The indexes used in
// HelpText depend on those blanks being kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The whole help text for a checker of the given name.
std::string helpText(const std::string& name) {
    // The home page, credits and feature list come from the library itself, so a change to them
    // alters the expected text too. Just the literal parts here, and the separate checks in
    // HelpText, pin actual wording.
    std::string text = "KORVEX 0.6.4, ";
    text += korvex_internal::homePage;
    text += std::string(" ") + korvex_internal::credits + "\n";
    text += "Checker name: \"" + name + "\"\n\nLatest features: \n";
    for (const char* feature : latestFeatures) text += std::string("*) ") + feature + "\n";
    text += "\nProgram must be run with the following arguments: \n";
    text += "    <input-file> <output-file> <answer-file> [<report-file> [<-appes>]]\n\n";
    return text;
}

// The driver would print its "in=... out=..." line if registerChecker returned after --help.
// Comparing the whole output with the help text therefore also proves that the program ends inside
// that call, with status 0.
TEST(Registration, HelpText) {
    // Fatal on a mismatch, because entry 19 is read below and would lie outside a shorter list.
    ASSERT_EQ(std::size(latestFeatures), 20u);
    EXPECT_STREQ(latestFeatures[0], "Renamed class random -> class random_t");
    EXPECT_STREQ(latestFeatures[19],
                 "Added compatibility with EJUDGE (compile with EJUDGE directive)");

    // Each row pairs the driver's arguments with the checker name expected in the text. The second
    // row passes seven arguments after the program name, over the limit of five, so checking the
    // count first would give a usage failure. In the third, the driver calls setName("checker %d",
    // 2) before registering, which yields "checker 2".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"checker", "--help"}, "untitled checker"},
        // --help is looked at before the number of arguments.
        {{"checker", "--help", "a", "b", "c", "d", "e", "f"}, "untitled checker"},
        {{"named-checker", "--help"}, "checker 2"},
    };
    for (const auto& [args, name] : cases) {
        SCOPED_TRACE(args.size());
        const harness::Result result = harness::run(DRIVER_PATH, args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, helpText(name));
        const std::vector<std::string> lines = linesOf(result.out);
        ASSERT_GE(lines.size(), 4u);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the line begins with this prefix.
        EXPECT_EQ(lines[0].rfind("KORVEX 0.6.4, https://", 0), 0u);
        EXPECT_EQ(lines[1], "Checker name: \"" + name + "\"");
        EXPECT_EQ(lines[3], "Latest features: ");
        // The text ends with an empty line.
        EXPECT_EQ(result.out.substr(result.out.size() - 2), "\n\n");
    }
}

// One driver run and its expected end, used for both the command-line and the assertion tests. The
// first argument is the scenario word, which registration sees as the program name. A status of 0
// is a normal return, 2 a presentation error and 3 a failure; out is compared with the complete
// standard output.
struct RunCase {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
};

TEST(Registration, CheckerCommandLine) {
    // The runs below start in this folder, so the rows can use bare relative names and the printed
    // state shows them without a path that changes from run to run.
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/input", "1\n");
    harness::writeFile(dir + "/output", "2\n");
    harness::writeFile(dir + "/answer", "3\n");
    // The --help hint belongs to a wrong argument count in registerChecker. A correct count with
    // an unacceptable last flag gets the text without it, and so does a wrong count passed to
    // registerCheckerArgs.
    const std::string withHint = "FAIL " + kUsage + "\nUse \"--help\" to get help information\n";
    const std::string withoutHint = "FAIL " + kUsage + "\n";
    // Three to five arguments after the program name are accepted: three files, then a report,
    // then the flag in all lower or all upper case. For checker-args the number in the row is that
    // count without the program name: 5 covers input, output, answer, report and -appes, giving
    // xml=1. A missing output ends registration with status 2, whereas a missing input or answer
    // still reaches the state line.
    const std::vector<RunCase> cases = {
        {"two names", {"checker", "input", "output"}, 3, withHint},
        {"no names", {"checker"}, 3, withHint},
        {"six names", {"checker", "input", "output", "answer", "r", "-appes", "x"}, 3, withHint},
        {"mixed-case -Appes",
         {"checker", "input", "output", "answer", "report", "-Appes"},
         3,
         withoutHint},
        {"three names",
         {"checker", "input", "output", "answer"},
         0,
         "in=input out=output ans=answer result= xml=0\n"},
        {"report file",
         {"checker", "input", "output", "answer", "report"},
         0,
         "in=input out=output ans=answer result=report xml=0\n"},
        {"-APPES",
         {"checker", "input", "output", "answer", "report", "-APPES"},
         0,
         "in=input out=output ans=answer result=report xml=1\n"},
        {"missing input and answer are no error yet",
         {"checker", "none1", "output", "none2"},
         0,
         "in=none1 out=output ans=none2 result= xml=0\n"},
        {"missing output",
         {"checker", "input", "missing", "answer"},
         2,
         "wrong output format File not found: \"missing\"\n"},
        {"args: two", {"checker-args", "2", "input", "output"}, 3, withoutHint},
        {"args: six",
         {"checker-args", "6", "input", "output", "answer", "r", "-appes", "x"},
         3,
         withoutHint},
        {"args: three",
         {"checker-args", "3", "input", "output", "answer"},
         0,
         "in=input out=output ans=answer result= xml=0\n"},
        {"args: five",
         {"checker-args", "5", "input", "output", "answer", "report", "-appes"},
         0,
         "in=input out=output ans=answer result=report xml=1\n"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.label);
        const harness::Result result = harness::run(DRIVER_PATH, c.args, "", dir);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }
}

// The result file is named before the streams are bound, so a missing output is reported there.
TEST(Registration, MissingOutputGoesToXmlResultFile) {
    // The output file is deliberately not created here; input and answer exist, so the missing
    // output is the one thing that can be reported.
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/input", "1\n");
    harness::writeFile(dir + "/answer", "3\n");
    const harness::Result result = harness::run(
        DRIVER_PATH, {"checker", "input", "missing", "answer", "report.xml", "-appes"}, "", dir);
    // The exit status still carries the verdict when the message itself goes to the result file;
    // standard output gets just the notice.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "\nSee file to check exit message\n");
    // The quotation marks around the file name must arrive escaped as &quot; inside the XML
    // element, unlike in the plain-text message of the command-line test.
    EXPECT_EQ(harness::readFile(dir + "/report.xml"),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
              "<result outcome = \"presentation-error\">File not found: &quot;missing&quot;"
              "</result>\n");
}

// A usage failure that names a result file leaves no verdict of an earlier run there.
TEST(Registration, UsageFailureLeavesNoStaleResultFile) {
    // Neither input nor output is created. Status 3 instead of the 2 of a missing output thus
    // shows that the flag is rejected before the output stream is opened.
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/report", "accepted earlier");
    const harness::Result result = harness::run(
        DRIVER_PATH, {"checker", "input", "output", "answer", "report", "-Appes"}, "", dir);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "FAIL " + kUsage + "\n");
    EXPECT_FALSE(harness::fileExists(dir + "/report"));
}

// A read before any registration says so; after a generator's, which binds no stream, the
// read fails as an unbound stream does.
TEST(Registration, ReadsBeforeAnyRegistration) {
    // No generator is registered in this run, so the failure is expected on standard output; the
    // second run expects its failure on standard error.
    const harness::Result before = harness::run(DRIVER_PATH, {"unregistered-read"}, "5\n");
    EXPECT_EQ(before.status, 3);
    EXPECT_EQ(before.out,
              "FAIL The program reads before any registration: call registerValidation(), "
              "registerGen(argc, argv) or registerChecker(argc, argv) first\n");
    const harness::Result generator = harness::run(DRIVER_PATH, {"generator-read", "1"}, "5\n");
    EXPECT_EQ(generator.status, 3);
    EXPECT_EQ(generator.out, "");
    EXPECT_EQ(generator.err, "FAIL Unexpected end of file - int32 expected ()\n");
}

// A generator's standard output is its test: its verdict goes to standard error instead, so
// that a failure never ends up inside the test, on standard output or in a startTest file.
TEST(Registration, GeneratorVerdictsGoToStandardError) {
    // The driver prints one test line and then fails an ensuref. The partial test must survive the
    // exit byte for byte, including its \r\n, with nothing of the verdict mixed in.
    const harness::Result piped = harness::run(DRIVER_PATH, {"generator-fails"});
    EXPECT_EQ(piped.status, 3);
    EXPECT_EQ(piped.out, "2 1\r\n");
    EXPECT_EQ(piped.err, "FAIL broken after 1 lines\n");

    // startTest(4) redirects standard output to the file "4", so the captured output is empty and
    // the partial line is found in that file. Standard error is not redirected and still receives
    // the verdict.
    const std::string dir = harness::makeTempDir();
    const harness::Result inFile =
        harness::run(DRIVER_PATH, {"generator-fails-in-test-file", "4"}, "", dir);
    EXPECT_EQ(inFile.status, 3);
    EXPECT_EQ(inFile.out, "");
    EXPECT_EQ(harness::readFile(dir + "/4"), "2 1\r\n");
    EXPECT_EQ(inFile.err, "FAIL broken after 1 lines\n");
}

// Named options of a generator: --name=value read as the type asked for, a default for a
// missing one; every fault ends as a failure (on standard error) naming the option.
TEST(Registration, GeneratorOptions) {
    // The scenario word is left out of args and added in the loop. A row fills either out or err:
    // an empty err means that success is expected, and the status is derived from that.
    struct Row {
        std::vector<std::string> args;  // kind, name, default, arguments
        std::string out, err;
    };
    // Covers int values that are present but unreadable or out of range. An option given without
    // any value has a different wording, so those rows spell out their text in full.
    const std::string intRange = "expected an integer in [-2147483648, 2147483647]\n";
    // A default of "-" makes the driver call option without a default, except for bool, where it
    // passes false. The row "int n - 7 --n=-12 x" prints -12: kind, name, default and stray words
    // also reach registerGen, but none has the --name form. The 2147483648 row is one above the
    // int maximum and must fail instead of wrapping. In --shape=a=b c, only the first equals sign
    // separates name from value.
    const std::vector<Row> rows = {
        {{"int", "n", "-", "--n=5"}, "5\n", ""},
        {{"int", "n", "-", "7", "--n=-12", "x"}, "-12\n", ""},
        {{"int", "n", "-", "--n=+3"}, "3\n", ""},
        {{"int", "n", "-", "--n=-2147483648"}, "-2147483648\n", ""},
        {{"int", "n", "9", "--m=5"}, "9\n", ""},
        {{"int", "n", "-"}, "", "FAIL Option --n is missing: pass --n=<value>\n"},
        // Only --n itself: neither -n, nor --nn, nor a bare word.
        {{"int", "n", "-", "-n=5", "--nn=5", "n=5"},
         "",
         "FAIL Option --n is missing: pass --n=<value>\n"},
        {{"int", "n", "-", "--n=5", "--n=6"}, "", "FAIL Option --n is given more than once\n"},
        {{"int", "n", "-", "--n=5x"}, "", "FAIL Option --n=5x: " + intRange},
        {{"int", "n", "-", "--n="}, "", "FAIL Option --n=: " + intRange},
        // The name alone: no value to read, whatever the default.
        {{"int", "n", "-", "--n"},
         "",
         "FAIL Option --n is given without a value: pass --n=<value>, an integer in "
         "[-2147483648, 2147483647]\n"},
        {{"long", "v", "7", "--v"},
         "",
         "FAIL Option --v is given without a value: pass --v=<value>, an integer in "
         "[-9223372036854775808, 9223372036854775807]\n"},
        {{"double", "p", "-", "--p"},
         "",
         "FAIL Option --p is given without a value: pass --p=<value>, a real number\n"},
        {{"string", "shape", "path", "--shape"}, "[]\n", ""},
        {{"int", "n", "-", "--n=2147483648"}, "", "FAIL Option --n=2147483648: " + intRange},
        {{"int", "n", "-", "--n=1.5"}, "", "FAIL Option --n=1.5: " + intRange},
        {{"long", "v", "-", "--v=-9223372036854775808"}, "-9223372036854775808\n", ""},
        {{"long", "v", "-", "--v=9223372036854775808"},
         "",
         "FAIL Option --v=9223372036854775808: expected an integer in [-9223372036854775808, "
         "9223372036854775807]\n"},
        {{"uchar", "c", "-", "--c=255"}, "255\n", ""},
        {{"uchar", "c", "-", "--c=-1"},
         "",
         "FAIL Option --c=-1: expected an integer in [0, 255]\n"},
        {{"double", "p", "-", "--p=0.25"}, "0.25\n", ""},
        {{"double", "p", "-", "--p=1e-3"}, "0.001\n", ""},
        {{"double", "p", "0.5"}, "0.5\n", ""},
        {{"double", "p", "-", "--p=nan"}, "", "FAIL Option --p=nan: expected a real number\n"},
        {{"double", "p", "-", "--p=0x10"}, "", "FAIL Option --p=0x10: expected a real number\n"},
        {{"bool", "tree", "-", "--tree"}, "true\n", ""},
        {{"bool", "tree", "-", "--tree=false"}, "false\n", ""},
        {{"bool", "tree", "-", "--tree=1"}, "true\n", ""},
        {{"bool", "tree", "-"}, "false\n", ""},
        {{"bool", "tree", "-", "--tree=yes"},
         "",
         "FAIL Option --tree=yes: expected true or false\n"},
        {{"string", "shape", "-", "--shape=star"}, "[star]\n", ""},
        {{"string", "shape", "-", "--shape=a=b c"}, "[a=b c]\n", ""},
        {{"string", "shape", "path", "--other=star"}, "[path]\n", ""},
        {{"has", "shape", "-", "--shape=star"}, "true\n", ""},
        {{"has", "shape", "-", "--shape"}, "true\n", ""},
        {{"has", "shape", "-", "shape"}, "false\n", ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"option"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        // Prints the full argument list on a failure, since many rows share the same kind and
        // option name.
        SCOPED_TRACE(::testing::PrintToString(args));
        const harness::Result result = harness::run(DRIVER_PATH, args);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(result.status, row.err.empty() ? 0 : 3);
    }
    // This scenario asks for an option without registering a generator, so its message is expected
    // on standard output, not on standard error as in the rows above.
    const harness::Result early = harness::run(DRIVER_PATH, {"option-unregistered"});
    EXPECT_EQ(early.status, 3);
    EXPECT_EQ(early.out, "FAIL option(\"n\"): call registerGen(argc, argv) first\n");
}

// Both tests are written by one process. The second startTest call must therefore finish file 7
// and move on to file 8; text that leaked across would break one of the two exact comparisons.
TEST(Registration, StartTestMovesOutputToTestFiles) {
    const std::string dir = harness::makeTempDir();
    const harness::Result result =
        harness::run(DRIVER_PATH, {"start-test", "7", "first\n", "8", "second\n"}, "", dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(harness::readFile(dir + "/7"), "first\n");
    EXPECT_EQ(harness::readFile(dir + "/8"), "second\n");
}

// A test file that cannot be created must not pass for success: a folder takes the name here.
TEST(Registration, StartTestFailsOnFileThatCannotBeCreated) {
    const std::string blocked = harness::makeTempDir();
    // Fatal if the folder cannot be made, because startTest could then create the file and the run
    // would succeed. The single quotes keep the path one word for the shell.
    ASSERT_EQ(std::system(("mkdir '" + blocked + "/9'").c_str()), 0);
    const harness::Result result =
        harness::run(DRIVER_PATH, {"start-test", "9", "lost\n"}, "", blocked);
    // The driver prints "lost" only after startTest returns, so its absence from the output shows
    // that the program ended inside the call.
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "FAIL Can not create test file \"9\"\n");
}

// The driver prints "alive" after the assertion, so that word proves a true condition returns, and
// its absence that a false one ends the program. ensuref formats "%d%%" with 50 into "50%", while
// ensure takes its message literally and leaves "bad %d" unchanged.
TEST(Registration, Assertions) {
    const std::vector<RunCase> cases = {
        // The formatted message is reported as it is: its percent sign is not read again.
        {"ensuref false", {"ensuref", "0"}, 3, "FAIL 50%\n"},
        {"ensuref true", {"ensuref", "1"}, 0, "alive\n"},
        {"ensure false", {"ensure", "0", "bad %d"}, 3, "FAIL bad %d\n"},
        {"ensure true", {"ensure", "1", "bad %d"}, 0, "alive\n"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.label);
        const harness::Result result = harness::run(DRIVER_PATH, c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }
}

}  // namespace
