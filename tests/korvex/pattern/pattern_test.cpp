// Patterns: what a pattern matches, how its classes and counts are read, what it draws from a
// random state and at what cost, the parts reported as illegal, and the pattern-checked reads.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/harness.h"
#include "korvex.h"

using namespace std::string_literals;

namespace {

// rnd after registration of a generator started without arguments.
constexpr uint64_t kNoArgumentsState = 0x96344BF00A53;

// How many raw draws lead from state `from` to state `to`; -1 when more than `limit`.
long drawsBetween(uint64_t from, uint64_t to, long limit) {
    random_t steps;
    steps.seed = from;
    for (long k = 0; k <= limit; ++k) {
        if (steps.seed == to) return k;
        steps.nextRaw();
    }
    return -1;
}

struct MatchCase {
    std::string ptrn;
    std::string text;
    bool matches;
};

TEST(Pattern, MatchesWholeTexts) {
    const std::vector<MatchCase> cases = {
        {"[a-c]{2}", "ab", true},
        {"[a-c]{2}", "cc", true},
        {"[a-c]{2}", "abc", false},
        {"[a-c]{2}", "a", false},
        {"[^a]", "b", true},
        {"[^a]", "a", false},
        {"[^a]", "^", false},
        {"[^a]", "\0"s, true},
        {"[^a]", "\xFF", false},
        // Blanks in the pattern are dropped unless escaped.
        {"a b", "ab", true},
        {"a b", "a b", false},
        {"a\\ b", "a b", true},
        {"a\\ b", "ab", false},
        // Counts.
        {"x{2,}", "xx", true},
        {"x{2,}", "xxx", false},
        {"x{2,}", "x", false},
        {"x{1,2,}", "xx", true},
        {"x{-1,1}", "", true},
        {"x{-1,1}", "x", true},
        {"x{-1,1}", "xx", false},
        {"x{0}", "", true},
        {"x{0}", "x", false},
        {"x{-3,-1}", "", true},
        {"a*", "", true},
        {"a*", "aaaa", true},
        {"a+", "", false},
        {"a?b", "b", true},
        {"a?b", "aab", false},
        {"{1}", "{1}", true},
        {"{1}", "", false},
        // "%d" reading of a count: white space and sign before, anything after ignored, and
        // values beyond 32 bits held at the bound.
        {"x{\t2}", "xx", true},
        {"x{+2}", "xx", true},
        {"x{2x}", "xx", true},
        {"x{0,99999999999}", "xxxxxxxx", true},
        {"x{99999999999}", "x", false},
        // Greedy runs that never give bytes back.
        {"[a-z]*a", "ba", false},
        {"[ab]{1,2}b", "ab", false},
        {"[ab]{1,2}b", "abb", true},
        {"a{1,3}a", "aaaa", true},
        {"a{1,3}", "aaaa", false},
        {"a{2}", "aaa", false},
        // Alternatives are tried in order, every one to the end of the text.
        {"a|ab", "ab", true},
        {"ab|a", "a", true},
        {"ab|cd", "abcd", false},
        {"a(b|c)", "ac", true},
        {"a(b|c)", "ab", true},
        {"a(b|c)", "a", false},
        {"x|(a|b)", "b", true},
        {"(a|b)", "a", true},
        {"((a))", "a", true},
        {"(a)|(b)", "b", true},
        {"a(b(c|d)|e)", "abd", true},
        {"a(b(c|d)|e)", "ae", true},
        {"a(b(c|d)|e)", "ab", false},
        // Escapes make special bytes plain.
        {"\\[a\\]", "[a]", true},
        {"\\(a\\)", "(a)", true},
        {"a\\|b", "a|b", true},
        {"a\\|b", "a", false},
        {"\\*", "*", true},
        {"\\\\", "\\", true},
        {"a\\{2\\}", "a{2}", true},
        // A backslash that ends the pattern stands for itself.
        {"a\\", "a\\", true},
        {"a\\", "a", false},
        {"\\\\\\", "\\\\", true},
        // Bytes of the matched text are plain, a backslash among them too.
        {"[a\\\\]+", "a\\a", true},
        {"[a-z]+", "a\\b", false},
        // Classes.
        {"[\\]a]+", "]a]", true},
        {"[a\\-c]+", "-ca", true},
        {"[a\\-c]+", "b", false},
        {"[a-c-e]+", "-eb", true},
        {"[a-c-e]+", "d", false},
        {"[a-]", "-", true},
        {"[-a]", "-", true},
        {"[]", "", false},
        {"[]?", "", true},
        {"[^]+", "\0\x01~\xFE"s, true},
        {"[^]", "\xFF", false},
        {"[\x80-\xFF]+", "\x80\xC3\xFF", true},
        {"[\x80-\xFF]", "a", false},
        {"[\xE9"
         "a]+",
         "a\xE9", true},
        {"[\x7E-\x7F]+", "~\x7F", true},
        // A 0x00 listed in a class is dropped; one reached by a range stays.
        {"[a\0]"s, "a", true},
        {"[a\0]"s, "\0"s, false},
        {"[\xFF-\x01]+", "\xFF\0\x01"s, true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE("pattern '" + c.ptrn + "' text '" + c.text + "'");
        EXPECT_EQ(pattern(c.ptrn).matches(c.text), c.matches);
    }
}

// Every byte value from 0x00 to 0xFE except those of `except`, in signed order.
std::string complementOf(const std::string& except) {
    std::string bytes;
    for (int value = -128; value <= 127; ++value) {
        const char byte = static_cast<char>(value);
        if (byte != '\xFF' && except.find(byte) == std::string::npos) bytes += byte;
    }
    return bytes;
}

struct ClassCase {
    std::string text;
    size_t pos;
    std::string bytes;
    size_t end;
};

TEST(Pattern, ReadsClasses) {
    const std::vector<ClassCase> cases = {
        {"a", 0, "a", 1},
        {"ab", 1, "b", 2},
        {"\\]", 0, "]", 2},
        {"(", 0, "(", 1},
        {"[a]b", 0, "a", 3},
        {"[a-c]", 0, "abc", 5},
        {"[-a]", 0, "-a", 4},
        {"[a-]", 0, "-a", 4},
        {"[a-c-e]", 0, "-abce", 7},
        {"[ba]", 0, "ab", 4},
        {"[aa]", 0, "aa", 4},
        {"[]", 0, "", 2},
        {"[\\]]", 0, "]", 4},
        {"[a\\-c]", 0, "-ac", 6},
        {"[!-\\-]", 0, "!\"#$%&'()*+,-", 6},
        {"[\xE9"
         "a\x80]",
         0,
         "\x80\xE9"
         "a",
         5},
        {"[a\0b]"s, 0, "ab", 5},
        {"[\xFF-\x01]", 0, "\xFF\0\x01"s, 5},
        {"[^]", 0, complementOf("^"), 3},
        {"[^^]", 0, complementOf("^"), 4},
        {"[^a-c]", 0, complementOf("^abc"), 6},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE("class '" + c.text + "'");
        size_t pos = c.pos;
        EXPECT_EQ(korvex_internal::parseCharClass(c.text, pos), c.bytes);
        EXPECT_EQ(pos, c.end);
    }
}

struct RepeatCase {
    std::string text;
    size_t pos;
    int32_t minCount, maxCount;
    size_t end;
};

TEST(Pattern, ReadsCounts) {
    const std::vector<RepeatCase> cases = {
        {"a", 1, 1, 1, 1},
        {"ab", 1, 1, 1, 1},
        {"a?", 1, 0, 1, 2},
        {"a*", 1, 0, INT32_MAX, 2},
        {"a+", 1, 1, INT32_MAX, 2},
        {"a\\*", 1, 1, 1, 1},
        {"a{3}b", 1, 3, 3, 4},
        {"a{2,5}", 1, 2, 5, 6},
        {"a{2,}", 1, 2, 2, 5},
        {"a{1,2,}", 1, 1, 2, 7},
        {"a{-1,1}", 1, -1, 1, 7},
        {"a{2x}", 1, 2, 2, 5},
        {"a{\\ 7}", 1, 7, 7, 6},
        {"a{99999999999}", 1, INT32_MAX, INT32_MAX, 14},
        {"a{-99999999999,0}", 1, INT32_MIN, 0, 17},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE("count '" + c.text + "'");
        size_t pos = c.pos;
        EXPECT_EQ(korvex_internal::parseRepeat(c.text, pos),
                  std::make_pair(c.minCount, c.maxCount));
        EXPECT_EQ(pos, c.end);
    }
}

struct NextCase {
    std::string ptrn;
    std::string drawn;
    long draws;
};

TEST(Pattern, DrawsFromAKnownState) {
    const std::vector<NextCase> cases = {
        {"[a-z]{5}", "mzbmw", 6},
        {"abc", "abc", 8},
        {"a|b|c", "a", 3},
        {"[ab]{1,3}c", "bc", 5},
        {"x?y", "y", 4},
        {"(p|q)", "q", 4},
        {"[0-9]{2,4}(x|yz)", "61yz", 11},
        // No run at all: nothing is drawn.
        {"x{0}", "", 0},
        // A count of 0 or below draws nothing for bytes.
        {"x{-2,1}", "", 1},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE("pattern '" + c.ptrn + "'");
        random_t random;
        random.seed = kNoArgumentsState;
        EXPECT_EQ(pattern(c.ptrn).next(random), c.drawn);
        EXPECT_EQ(drawsBetween(kNoArgumentsState, random.seed, 100), c.draws);
    }
}

TEST(Pattern, CopiesAreWholeTrees) {
    const pattern original("a(b|c)|x[0-9]{0}");
    pattern copy(original);
    pattern assigned("z");
    assigned = copy;
    {
        const pattern doomed(original);
        copy = doomed;
    }
    for (const pattern* shape : std::vector<const pattern*>{&original, &copy, &assigned}) {
        EXPECT_TRUE(shape->matches("ac"));
        EXPECT_TRUE(shape->matches("x"));
        EXPECT_FALSE(shape->matches("z"));
    }
}

// Texts far longer or deeper than any real pattern must not exhaust the stack anywhere:
// building, matching, drawing, copying or destroying.
TEST(Pattern, LongAndDeepTexts) {
    const size_t length = 100000;
    const std::string literal(length, 'q');
    {
        const pattern chain(literal);
        const pattern copy(chain);
        EXPECT_TRUE(copy.matches(literal));
        EXPECT_FALSE(copy.matches(literal + "q"));
        random_t random;
        random.seed = kNoArgumentsState;
        EXPECT_EQ(chain.next(random), literal);
        // Per byte one draw for the count, one for the byte and one for the rest.
        EXPECT_EQ(drawsBetween(kNoArgumentsState, random.seed, 3 * long(length)),
                  3 * long(length) - 1);
    }

    const size_t depth = 50000;
    const std::string nested = std::string(depth, '(') + "a|b" + std::string(depth, ')');
    const pattern groups(nested);
    EXPECT_TRUE(groups.matches("b"));
    EXPECT_FALSE(groups.matches("ab"));

    // Each level offers 'a' first; "b" is found only after every level was tried.
    std::string choices;
    for (size_t i = 0; i < depth; ++i) choices += "a|(";
    choices += "b" + std::string(depth, ')');
    const pattern alternatives(choices);
    EXPECT_TRUE(alternatives.matches("a"));
    EXPECT_TRUE(alternatives.matches("b"));
    EXPECT_FALSE(alternatives.matches("c"));

    const std::string lines(1000000, 'z');
    EXPECT_TRUE(pattern("[a-z]{1,1000000}").matches(lines));
    EXPECT_FALSE(pattern("[a-z]{1,999999}").matches(lines));
}

TEST(Pattern, ShortensLongTexts) {
    const std::string head(30, 'h');
    const std::string tail(31, 't');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {std::string(64, 'x'), std::string(64, 'x')},
        {head + "m" + tail + "ttt", head + "..." + tail},
        {head + std::string(1000, 'm') + tail, head + "..." + tail},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE("length " + std::to_string(text.size()));
        EXPECT_EQ(korvex_internal::shortenText(text), shown);
    }
}

// What the driver prints and how it exits.
struct Ending {
    int status;
    std::string out;
};

Ending runDriver(const std::vector<std::string>& args, const std::string& input = "") {
    const harness::Result result = harness::run(DRIVER_PATH, args, input);
    return {result.status, result.out};
}

std::string failure(const std::string& message) { return "FAIL " + message + "\n"; }

TEST(Pattern, IllegalTextsNameTheFailingPart) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x{3,1}", "x{3,1}"},
        {"[z-a]", "[z-a]"},
        {"x{1,2,3}", "x{1,2,3}"},
        {"", ""},
        {"a|", ""},
        {"|a", ""},
        {"()", ""},
        {"x|(y|(z|))", ""},
        {"a(b|c)d", "b|c)d"},
        {"(b)c", "b)c"},
        {"(ab)*", "ab)*"},
        {"[a-]x", "[a-]x"},
        {"x{,2}", "x{,2}"},
        {"x{}", "x{}"},
        {"x{1", "x{1"},
        {"x{a}", "x{a}"},
        {"x{-}", "x{-}"},
        {"[abc", "[abc"},
        {")", ")"},
        {"(", "("},
        {"a)", "a)"},
        {")(", "("},
        {"[(][)]", "[)]"},
        // The message shows the text without its blanks.
        {"a b(c", "ab(c"},
        // A pattern ending in a backslash inside a class or a count.
        {"[a-\\", "[a-\\"},
        {"x{1\\", "x{1\\"},
    };
    for (const auto& [ptrn, part] : cases) {
        SCOPED_TRACE("pattern '" + ptrn + "'");
        const Ending ending = runDriver({"build", ptrn});
        EXPECT_EQ(ending.status, 3);
        EXPECT_EQ(ending.out, failure("pattern: Illegal pattern (or part) \"" + part + "\""));
    }
}

TEST(Pattern, DrawingFailures) {
    const std::string unbounded =
        failure("pattern::next(random_t& rnd): can't process character '*' for generation");
    const std::string notPositive = failure("random_t::next(int n): n must be positive");
    const std::vector<std::pair<std::string, Ending>> cases = {
        // The program's own rnd, untouched.
        {"[a-z]{5}", {0, "[mzbmw]\n"}},
        {"a*", {3, unbounded}},
        {"a+", {3, unbounded}},
        {"ab*", {3, unbounded}},
        {"x{0,2147483647}", {3, unbounded}},
        {"[]", {3, notPositive}},
        // Bounds so far apart that the size of the range wraps around.
        {"x{-2147483648,2147483646}", {3, notPositive}},
    };
    for (const auto& [ptrn, expected] : cases) {
        SCOPED_TRACE("pattern '" + ptrn + "'");
        const Ending ending = runDriver({"next", ptrn});
        EXPECT_EQ(ending.status, expected.status);
        EXPECT_EQ(ending.out, expected.out);
    }
}

struct ReadCase {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
};

TEST(Pattern, CheckedReads) {
    const std::string digits =
        "0123456789012345678901234567890123456789012345678901234567890123"
        "456789012345678901234567890123456789";
    const std::vector<ReadCase> cases = {
        {{"validator", "line", "[a-z]+"}, "abc\r\n", 0, "read [abc]\n"},
        {{"validator", "line", "[a-z]+"},
         "ab1\r\n",
         3,
         failure("Line \"ab1\" doesn't correspond to pattern \"[a-z]+\" (stdin)")},
        {{"validator", "line", "[a-z]+", "s"},
         "ab1\r\n",
         3,
         failure("Line [name=s] equals to \"ab1\", doesn't correspond to pattern \"[a-z]+\" "
                 "(stdin)")},
        // The pattern is quoted as passed, blanks included.
        {{"validator", "line", "[a-z] +"},
         "1\r\n",
         3,
         failure("Line \"1\" doesn't correspond to pattern \"[a-z] +\" (stdin)")},
        {{"validator", "line", "[a-z]*"},
         digits + "\r\n",
         3,
         failure("Line \"012345678901234567890123456789...9012345678901234567890123456789\" "
                 "doesn't correspond to pattern \"[a-z]*\" (stdin)")},
        // The line is read with all its own checks, and an illegal pattern ends the program
        // before anything is read.
        {{"validator", "line", "[a-z]+"}, "abc\n", 3, failure("Expected EOLN (stdin)")},
        {{"validator", "line", "[a-z"},
         "",
         3,
         failure("pattern: Illegal pattern (or part) "
                 "\"[a-z\"")},
        {{"validator", "token", "[0-9]{1,3}"}, "123 5\r\n", 0, "read [123]\n"},
        {{"validator", "token", "[0-9]{1,3}"},
         "1234 5\r\n",
         3,
         failure("Token \"1234\" doesn't correspond to pattern \"[0-9]{1,3}\" (stdin)")},
        {{"validator", "token", "[0-9]{1,3}", "n"},
         "1234 5\r\n",
         3,
         failure("Token parameter [name=n] equals to \"1234\", doesn't correspond to pattern "
                 "\"[0-9]{1,3}\" (stdin)")},
        {{"validator", "token", "[0-9]{1,3}", "n"},
         digits + " 5\r\n",
         3,
         failure("Token parameter [name=n] equals to \"012345678901234567890123456789..."
                 "9012345678901234567890123456789\", doesn't correspond to pattern "
                 "\"[0-9]{1,3}\" (stdin)")},
        {{"validator", "token", "[0-9]"},
         " 5\r\n",
         3,
         failure("Unexpected white-space - token expected (stdin)")},
        // On a contestant's output the reading stream itself reports the wrong format.
        {{"output", "line", "[a-z]+"},
         "ab1\n",
         2,
         "wrong output format Line \"ab1\" doesn't correspond to pattern \"[a-z]+\"\n"},
        {{"output", "token", "[a-z]+", "t"},
         "  ab1\n",
         2,
         "wrong output format Token parameter [name=t] equals to \"ab1\", doesn't correspond to "
         "pattern \"[a-z]+\"\n"},
        // The second names behave alike.
        {{"validator", "string", "a|b"},
         "c\r\n",
         3,
         failure("Line \"c\" doesn't correspond to pattern \"a|b\" (stdin)")},
        {{"validator", "word", "a|b", "w"},
         "c\r\n",
         3,
         failure("Token parameter [name=w] equals to \"c\", doesn't correspond to pattern "
                 "\"a|b\" (stdin)")},
    };
    for (const ReadCase& c : cases) {
        std::string label;
        for (const std::string& arg : c.args) label += "[" + arg + "]";
        SCOPED_TRACE(label);
        const Ending ending = runDriver(c.args, c.input);
        EXPECT_EQ(ending.status, c.status);
        EXPECT_EQ(ending.out, c.out);
    }
}

TEST(Pattern, FirstMismatch) {
    const size_t none = std::string::npos;
    struct Row {
        std::string ptrn, text;
        size_t at;  // none: the text matches
    };
    const std::vector<Row> rows = {
        {"[a-z]+", "abc", none},
        {"[a-z]+", "ab1c", 2},
        {"[a-z]+", "", 0},  // ends where the pattern needs more
        {"[a-z]{3}", "ab", 2},
        {"[a-z]{3}", "abcd", 3},
        {"x[ab]*y", "xabq", 3},
        // A run keeps what it took: '[a-z]*a' fails at the end of "ba", not at its 'a'.
        {"[a-z]*a", "ba", 2},
        // The furthest any alternative gets.
        {"a|ab|[0-9]{3}", "abc", 2},
        {"a|ab|[0-9]{3}", "12", 2},
        {"a|ab|[0-9]{3}", "12x", 2},
        {"a|ab|[0-9]{3}", "ab", none},
        {"a(b|c)", "ad", 1},
        {"[0-9]+", std::string(500, '1') + "x11", 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ptrn + " on " + row.text.substr(0, 20));
        const pattern shape(row.ptrn);
        EXPECT_EQ(shape.firstMismatch(row.text), row.at);
        EXPECT_EQ(shape.matches(row.text), row.at == none);
    }
}

// A validator's failure position points at the first byte that does not fit, and names it.
TEST(Pattern, StrictFailuresNameTheByteThatDoesNotFit) {
    struct Row {
        std::vector<std::string> args;
        std::string input, err;
    };
    const std::string head = "First byte not accepted: line ";
    const std::vector<Row> rows = {
        {{"validator", "token", "[a-z]+"},
         std::string(500, 'a') + "X" + std::string(10, 'a') + "\r\n",
         head + "1, column 501: byte 'X' does not fit the pattern\n"},
        {{"validator", "token", "[a-z]{3}"},
         "ab\r\n",
         head + "1, column 3: the token ends where the pattern needs more\n"},
        {{"validator", "line", "[a-z ]{1,3}"},
         "abc de\r\n",
         head + "1, column 4: byte ' ' does not fit the pattern\n"},
        {{"validator", "line", "[a-z]+"},
         "ab\tc\r\n",
         head + "1, column 3: byte 0x09 does not fit the pattern\n"},
        {{"validator", "line", "[a-z]+"},
         "\r\n",
         head + "1, column 1: the line ends where the pattern needs more\n"},
        // A contestant's output in a checker: the verdict alone, nothing on standard error.
        {{"output", "token", "[a-z]+"}, "ab1\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const harness::Result result = harness::run(DRIVER_PATH, row.args, row.input);
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(result.err, row.err);
    }
}

TEST(Pattern, WarnsOfARangeToABracket) {
    struct Row {
        std::string ptrn;
        std::vector<std::string> classes;  // the classes the warnings name
    };
    const std::vector<Row> rows = {
        {"[+-]?[0-9]+", {"[+-]?[0-9]"}},
        {"[+-]]|[*-]]", {"[+-]]", "[*-]]"}},
        {"[-+]?[0-9]+", {}},
        {"[a-]", {}},
        {"[a-]|x", {}},
        {"[0-9]{1,3}", {}},
        {"[+\\-]?[0-9]+", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ptrn);
        const std::vector<std::string> warnings = korvex::patternWarnings(row.ptrn);
        ASSERT_EQ(warnings.size(), row.classes.size());
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ(warnings[i], "pattern \"" + row.ptrn + "\": the class \"" + row.classes[i] +
                                       "\" holds a range that ends at ']' and goes on past it; a "
                                       "minus meant as a byte goes first in its class, as in "
                                       "\"[-+]\"");
    }
    // The warning is about what the pattern does: it takes "[[" and "A?" for numbers.
    for (const char* junk : {"[[", "A?", "="}) {
        EXPECT_TRUE(pattern("[+-]?[0-9]+").matches(junk)) << junk;
        EXPECT_FALSE(pattern("[-+]?[0-9]+").matches(junk)) << junk;
    }
    EXPECT_TRUE(pattern("[-+]?[0-9]+").matches("-5"));
}

// A minus right after the caret of a negated class starts a range from the caret: "[^-z]" is no
// class of "anything but '-' and 'z'" but leaves out '^' to 'z' and takes '-'.
TEST(Pattern, WarnsOfACaretThatStartsARange) {
    const auto caretWarning = [](const std::string& ptrn, const std::string& found) {
        return "pattern \"" + ptrn + "\": the class \"" + found +
               "\" is negated and its caret starts a range: it leaves out every byte from '^' to "
               "the range's end (and never holds '^'); escape a minus meant as a byte, as in "
               "\"[^\\-z]\"";
    };
    struct Row {
        std::string ptrn;
        std::vector<std::string> warnings;
    };
    const std::vector<Row> rows = {
        {"[^-z]", {caretWarning("[^-z]", "[^-z]")}},
        {"x[^-~]+", {caretWarning("x[^-~]+", "[^-~]")}},
        // Both kinds, in the order of their classes.
        {"[^-~]|[+-]]",
         {caretWarning("[^-~]|[+-]]", "[^-~]"),
          "pattern \"[^-~]|[+-]]\": the class \"[+-]]\" holds a range that ends at ']' and goes "
          "on past it; a minus meant as a byte goes first in its class, as in \"[-+]\""}},
        {"[^\\-z]", {}},
        {"[^-]", {}},
        {"[^a-z]", {}},
        {"[^^-z]", {}},
        {"[\\^-z]", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ptrn);
        EXPECT_EQ(korvex::patternWarnings(row.ptrn), row.warnings);
    }
    // What the warning is about.
    const std::vector<MatchCase> cases = {
        {"[^-z]", "-", true},   {"[^-z]", "z", false},   {"[^-z]", "_", false},
        {"[^-z]", "^", false},  {"[^\\-z]", "-", false}, {"[^\\-z]", "z", false},
        {"[^\\-z]", "_", true}, {"[^\\-z]", "^", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(pattern(c.ptrn).matches(c.text), c.matches) << c.ptrn << " on " << c.text;
}

}  // namespace
