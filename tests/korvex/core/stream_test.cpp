// Input streams: binding, bytes and push-back, the end-of-file and line-end tests in
// both modes, 0x1A and 0xFF, and reading across the buffer's refills.
#include <string>

#include "tests/korvex/core/driver_cases.h"

using namespace std::string_literals;
using core_cases::Case;
using core_cases::checkAll;
using core_cases::failStdin;
using core_cases::lenient;
using core_cases::strict;

namespace {

// CR LF is a line end in both modes and is consumed. A lone LF counts in lenient mode; in strict
// mode it stays unread. A CR without LF is put back, so "\rX" still gives 13 and then 88.
// eolnspaces first skips spaces and tabs, and they stay skipped even when the answer is false.
TEST(CoreStream, LineEndTestsInBothModes) {
    // The operation rest prints the unread bytes in brackets, which shows what a test consumed.
    // "\x1A" is split from the "a" behind it because a hex escape takes in the hex digits that
    // follow.
    checkAll({
        {"CR LF, lenient", "5\r\n", lenient({"int", "ateoln", "rest"}), "5\ntrue\n[]\n", 0},
        {"CR LF, strict", "5\r\n", strict({"int", "ateoln", "rest"}), "5\ntrue\n[]\n", 0},
        {"LF, lenient", "5\n", lenient({"int", "ateoln", "rest"}), "5\ntrue\n[]\n", 0},
        {"LF, strict leaves it", "5\n", strict({"int", "ateoln", "rest"}), "5\nfalse\n[\n]\n", 0},
        {"lone CR, lenient", "\rX", lenient({"ateoln", "get", "get"}), "false\n13\n88\n", 0},
        {"lone CR, strict", "\rX", strict({"ateoln", "get", "get"}), "false\n13\n88\n", 0},
        {"CR at the end, strict", "\r", strict({"ateoln", "get", "get"}), "false\n13\n255\n", 0},
        {"end of input, lenient", "", lenient({"ateoln", "ateof"}), "true\ntrue\n", 0},
        {"end of input, strict", "", strict({"ateoln", "ateof"}), "false\ntrue\n", 0},
        {"0x1A, lenient line end",
         "\x1A"
         "a",
         lenient({"ateoln", "rest"}), "true\n[a]\n", 0},
        {"0x1A, strict is no line end", "\x1A", strict({"ateoln", "rest"}), "false\n[\x1A]\n", 0},
        {"other byte", "x", strict({"ateoln", "rest"}), "false\n[x]\n", 0},
        {"blanks then CR LF", " \t \r\nz", strict({"eolnspaces", "rest"}), "true\n[z]\n", 0},
        {"blanks then LF, lenient", " \t\nz", lenient({"eolnspaces", "rest"}), "true\n[z]\n", 0},
        {"blanks then LF, strict", " \t\nz", strict({"eolnspaces", "rest"}), "false\n[\nz]\n", 0},
        {"no line end after blanks", "  \r x", strict({"eolnspaces", "rest"}), "false\n[\r x]\n",
         0},
    });
}

// ateof swallows a 0x1A, even in strict mode, and reading goes on behind it; another byte stays
// unread. A 0xFF byte has the value of the end marker 255, so it counts as the end. eofblanks
// skips blanks and line ends first and does not give them back: " \r\nx" leaves [x].
TEST(CoreStream, EndOfFileTests) {
    checkAll({
        {"end of input", "", strict({"ateof", "ateof"}), "true\ntrue\n", 0},
        {"0x1A is consumed",
         "\x1A"
         "ab",
         strict({"ateof", "rest"}), "true\n[ab]\n", 0},
        {"other byte stays", "a", lenient({"ateof", "rest"}), "false\n[a]\n", 0},
        {"0xFF byte inside the data",
         "\xFF"
         "ab",
         lenient({"ateof", "rest"}), "true\n[]\n", 0},
        {"only blanks left", " \t\r\n \n", strict({"eofblanks"}), "true\n", 0},
        {"blanks then 0x1A",
         " \r\n\x1A"
         "x",
         lenient({"eofblanks", "rest"}), "true\n[x]\n", 0},
        {"blanks then data", " \r\nx", lenient({"eofblanks", "rest"}), "false\n[x]\n", 0},
    });
}

// Pushed-back bytes come out last in, first out, so "ab" is restored by pushing 98 and then 97.
// They need not be bytes that were read: the xyz row reads three and pushes four others.
TEST(CoreStream, BytesAndPushBack) {
    // The row with a zero byte needs the s suffix: a plain literal would become a string that
    // stops at the zero, and the input would be empty.
    checkAll({
        {"peek leaves, get consumes", "ab", lenient({"peek", "peek", "get", "peek", "skip", "get"}),
         "97\n97\n97\n98\nskip\n255\n", 0},
        {"end value is repeated", "", lenient({"get", "get", "peek"}), "255\n255\n255\n", 0},
        {"two bytes pushed back", "ab",
         lenient({"get", "get", "unget", "98", "unget", "97", "rest"}),
         "97\n98\nunget\nunget\n[ab]\n", 0},
        {"many bytes pushed back", "xyz",
         lenient({"get", "get", "get", "unget", "99", "unget", "98", "unget", "97", "unget", "96",
                  "rest"}),
         "120\n121\n122\nunget\nunget\nunget\nunget\n[`abc]\n", 0},
        {"push-back before the first read", "b", lenient({"unget", "97", "rest"}), "unget\n[ab]\n",
         0},
        {"pushing back the end value adds nothing", "a", lenient({"unget", "255", "rest"}),
         "unget\n[a]\n", 0},
        {"skipBlanks stops at the first other byte", " \t\r\n\x0Bx", lenient({"blanks", "get"}),
         "blanks\n11\n", 0},
        {"zero bytes are data", "\0a"s, lenient({"get", "get"}), "0\n97\n", 0},
    });
}

// A 0xFF byte ends the data for good: nothing behind it is read.
TEST(CoreStream, EndAfterA0xFFByteIsSticky) {
    // Behind the 0xFF stand a good line end and two numbers, which a stream that stepped over the
    // byte would find and accept where a failure is expected.
    const std::string data = "1\xFF\r\n-5 7\r\n";
    // The end is met without being consumed, so get returns 255 again and the b is not reached.
    // What stands before the 0xFF is still returned whole.
    checkAll({
        {"line end expected", data, strict({"int", "eoln"}), "1\n" + failStdin("Expected EOLN"), 3},
        {"end of file accepted, no more tokens", data, strict({"int", "eof", "token"}),
         "1\neof\n" + failStdin("Unexpected end of file - token expected"), 3},
        {"lenient number read", "1\xFF 2", lenient({"int", "int"}),
         "1\n" + failStdin("Unexpected end of file - int32 expected"), 3},
        {"bytes are not consumed",
         "a\xFF"
         "b",
         lenient({"get", "get", "get", "rest"}), "97\n255\n255\n[]\n", 0},
        {"a token ends before it",
         "ab\xFF"
         "cd",
         lenient({"token", "rest"}), "[ab]\n[]\n", 0},
        {"a line ends before it",
         "ab\xFF"
         "cd\n",
         lenient({"line", "line", "rest"}), "[ab]\n[]\n[]\n", 0},
    });
}

TEST(CoreStream, Binding) {
    // Two numbers tell a restart from reading on: after reopen a second 12 means the start of the
    // file, 34 would mean the old position.
    const core_cases::Files numbers = {{"f.txt", "12 34"}};
    // What a missing file does depends on the role. The contestant's output fails at once, before
    // a read is asked for; the jury's answer is taken as empty. For the test input the failure
    // waits for a read, so the handle that reopen cannot find as untitled fails in token.
    checkAll({
        {"stdin cannot be reopened", "1", lenient({"reopen"}), "FAIL Can't reset standard handle\n",
         3},
        {"named file starts again on reopen",
         "",
         {"file", "f.txt", "0", "int", "reopen", "int"},
         "12\n12\n",
         0,
         numbers},
        {"closed then reopened",
         "",
         {"file", "f.txt", "0", "int", "close", "reopen", "int"},
         "12\n12\n",
         0,
         numbers},
        {"closed stream is at its end",
         "",
         {"file", "f.txt", "0", "close", "token"},
         "FAIL Unexpected end of file - token expected (f.txt)\n",
         3,
         numbers},
        {"other handle is read and named untitled",
         "",
         {"handle", "f.txt", "0", "token", "token", "token"},
         "[12]\n[34]\nFAIL Unexpected end of file - token expected (untitled)\n",
         3,
         numbers},
        // Binding anew starts afresh: what the stream had taken from the handle into its buffer
        // is gone, and reading goes on from where the handle stands.
        {"stdin may be bound anew", "7 8", lenient({"int", "stdin", "int"}),
         "7\nFAIL Unexpected end of file - int32 expected (stdin)\n", 3},
        // A handle bound after stdin is no standard handle: reopen looks for it by name.
        {"handle after stdin can be reopened", "",
         lenient({"handle", "f.txt", "0", "reopen", "token"}),
         "FAIL Unexpected end of file - token expected (untitled)\n", 3, numbers},
        {"missing contestant's output",
         "",
         {"use", "out", "file", "absent.txt", "1"},
         "wrong output format File not found: \"absent.txt\"\n",
         2},
        {"missing jury answer is at its end",
         "",
         {"use", "ans", "file", "absent.txt", "2", "ateof", "eofblanks", "ateoln", "eolnspaces"},
         "true\ntrue\ntrue\ntrue\n",
         0},
    });
}

// A handle closed behind the stream's back and a new one at the same address is another file:
// the stream reads the new file from its start, not the rest of the old one. freopen keeps the
// address for certain; fclose and fopen mostly do.
TEST(CoreStream, NewHandleAtAnOldAddressStartsAfresh) {
    const core_cases::Files files = {{"f.txt", "12 34"}, {"g.txt", "56 78"}};
    // The files share no number, so 34 after 12 would be a leftover of the old buffer. In the last
    // row the file is the same, and the third int must give 12, not the end.
    checkAll({
        {"closed and opened anew",
         "",
         {"handle", "f.txt", "0", "int", "refopen", "g.txt", "0", "int", "int"},
         "12\n56\n78\n",
         0,
         files},
        {"reopened in place by freopen",
         "",
         {"handle", "f.txt", "0", "int", "freopen", "g.txt", "0", "int", "int"},
         "12\n56\n78\n",
         0,
         files},
        {"bound anew to itself, read to its end before",
         "",
         {"handle", "f.txt", "0", "int", "int", "freopen", "f.txt", "0", "int"},
         "12\n34\n12\n",
         0,
         files},
    });
}

TEST(CoreStream, MissingTestInputFailsAtTheFirstRead) {
    // Puts the binding in front, so {"int"} becomes file, absent.txt, 0, int.
    auto missing = [](std::vector<std::string> ops) {
        ops.insert(ops.begin(), {"file", "absent.txt", "0"});
        return ops;
    };
    auto fail = [](const std::string& message) { return "FAIL " + message + " (absent.txt)\n"; };
    // Binding alone raises no failure, as the eof and eoln row shows with status 0. The char row
    // finds the end value 255, hence the raw 0xFF in its message.
    checkAll({
        {"int", "", missing({"int"}), fail("Unexpected end of file - int32 expected"), 3},
        {"long", "", missing({"long"}), fail("Unexpected end of file - int64 expected"), 3},
        {"double", "", missing({"double"}), fail("Unexpected end of file - double expected"), 3},
        {"token", "", missing({"token"}), fail("Unexpected end of file - token expected"), 3},
        {"line", "", missing({"line"}), fail("Expected line"), 3},
        {"next line", "", missing({"next"}), fail("Expected line"), 3},
        {"char", "", missing({"char", "x"}), fail("Unexpected character '\xFF', but 'x' expected"),
         3},
        {"end of file", "", missing({"eof", "eoln"}), "eof\neoln\n", 0},
    });
}

// Reads run through a buffer of its own: bytes that straddle a refill behave like any other.
TEST(CoreStream, AcrossBufferRefills) {
    // The lengths put the CR next to multiples of 65536. After 65535 letters it is the last byte
    // of the first 65536 and its follower opens the next block; after 65536 letters the CR itself
    // opens it.
    for (size_t before : {65535u, 65536u, 65537u, 131071u}) {
        const std::string run(before, 'a');
        // Telling a lone CR from CR LF takes a look at the next byte, and the CR must then still
        // be there to read: 13 before 88. Unlike ateoln, a lenient line read does end at a lone CR
        // and drops it.
        checkAll({
            {"lone CR at a refill", run + "\rX", strict({"token", "ateoln", "get", "get"}),
             "[" + run + "]\nfalse\n13\n88\n", 0},
            {"CR LF at a refill", run + "\r\n7", strict({"token", "ateoln", "int"}),
             "[" + run + "]\ntrue\n7\n", 0},
            {"lenient line over a lone CR", run + "\rX", lenient({"line", "line"}),
             "[" + run + "]\n[X]\n", 0},
        });
    }
}

}  // namespace
