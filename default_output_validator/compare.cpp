#include "default_output_validator/compare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "default_output_validator/decimal.h"

namespace dov {
namespace {

constexpr int kEnd = ByteSource::kEnd;
// A token in a message: its first bytes, enough to tell it, never a whole long line.
constexpr size_t kShown = 40;
constexpr size_t kKeptBytes = kShown + 4;  // a UTF-8 character finished, and whether more follow

int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Where a difference was found; the message is made only then.
struct Place {
    int64_t line, answer_line;  // the output's and the answer's
    std::string at;             // "token 7", "after token 6"

    Place(const ByteSource& answer, const ByteSource& output, std::string what)
        : line(output.line()), answer_line(answer.line()), at(std::move(what)) {}
    std::string text() const {
        std::string text = "line " + std::to_string(line) + ", " + at;
        if (answer_line != line)
            text += " (line " + std::to_string(answer_line) + " of the answer)";
        return text + ": ";
    }
};

Judgement wrong(const Place& place, const std::string& message) {
    return {false, place.text() + message};
}

// A token as far as it was read: its first bytes for a message, and its number.
struct Token {
    char kept[kKeptBytes];
    size_t kept_bytes = 0;
    uint64_t length = 0;
    bool whole = false;  // read to its end, so that length is all of it
    DecimalReader number;

    void add(int c, bool numbers) {
        if (kept_bytes < kKeptBytes) kept[kept_bytes++] = static_cast<char>(c);
        ++length;
        if (numbers) number.add(static_cast<unsigned char>(c));
    }
};

Token wholeToken(const char* begin, size_t length) {
    Token token;
    token.kept_bytes = std::min(length, kKeptBytes);
    std::memcpy(token.kept, begin, token.kept_bytes);
    token.length = length;
    token.whole = true;
    return token;
}

// The rest of a token from source; numbers: as a number too.
void readRest(ByteSource& source, Token& token, bool numbers) {
    for (;;) {
        const int c = source.peekToken();
        if (c == kEnd) {
            token.whole = true;
            return;
        }
        token.add(c, numbers);
        source.advance();
    }
}

Token readShown(ByteSource& source) {
    Token token;
    readRest(source, token, false);
    return token;
}

// A token quoted for a message: control bytes and the quote escaped, cut after kShown bytes
// (where a UTF-8 character ends) with its length.
std::string display(const Token& token) {
    size_t cut = token.kept_bytes;
    const bool longer = token.length > kShown + 3 || !token.whole;
    if (longer) {
        cut = kShown;
        while (cut < kShown + 3 && (static_cast<unsigned char>(token.kept[cut]) & 0xC0) == 0x80)
            ++cut;
    }
    std::string text = "\"";
    for (size_t i = 0; i < cut; ++i) {
        const unsigned char c = static_cast<unsigned char>(token.kept[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    text += longer ? "...\"" : "\"";
    if (longer && token.whole) text += " (" + std::to_string(token.length) + " bytes)";
    return text;
}

std::string spaceName(int c) {
    switch (c) {
    case ' ': return "a space";
    case '\t': return "a tab";
    case '\n': return "a line feed";
    case '\v': return "a vertical tab";
    case '\f': return "a form feed";
    default: return "a carriage return";
    }
}

std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", x);
    return text;
}

// The whitespace from here in both, which must be the same bytes; tokens: how many came before.
std::optional<Judgement> compareSpace(ByteSource& answer, ByteSource& output, uint64_t tokens) {
    for (;;) {
        const int a = answer.peek(), o = output.peek();
        const bool a_space = isSpace(a), o_space = isSpace(o);
        if (!a_space && !o_space) return std::nullopt;
        if (a == o) {
            answer.advance();
            output.advance();
            continue;
        }
        Place place(answer, output,
                    tokens == 0 ? std::string("before the first token")
                                : "after token " + std::to_string(tokens));
        if (a == kEnd) place.answer_line = place.line;  // the answer's end has no line to show
        const auto describe = [](ByteSource& source, int c) {
            return isSpace(c)  ? spaceName(c)
                   : c == kEnd ? std::string("the end of the output")
                               : display(readShown(source));
        };
        const std::string expected = describe(answer, a);
        return wrong(place, "expected " + expected + ", got " + describe(output, o) +
                                " (the whitespace must be the same)");
    }
}

std::string tolerances(const Options& options) {
    if (options.absolute && options.relative)
        return "absolute " + options.absolute_text + ", relative " + options.relative_text;
    if (options.absolute) return "absolute " + options.absolute_text;
    return "relative " + options.relative_text;
}

bool withinTolerance(double a, double o, const Options& options) {
    const double difference = std::fabs(a - o);
    return (options.absolute && difference <= options.absolute_tolerance) ||
           (options.relative && difference <= options.relative_tolerance * std::fabs(a));
}

// The answer's number a against the output's token, whose number is o of kind.
std::optional<Judgement> compareNumber(double a, double o, DecimalReader::Kind kind,
                                       const Token& answer_token, const Token& output_token,
                                       const Options& options, const Place& place) {
    if (kind != DecimalReader::Kind::finite)
        return wrong(place,
                     "expected the number " + display(answer_token) + ", got " +
                         display(output_token) +
                         (kind == DecimalReader::Kind::outOfRange ? ", beyond the range of a double"
                                                                  : ", not a decimal number"));
    if (withinTolerance(a, o, options)) return std::nullopt;
    const double difference = std::fabs(a - o);
    std::string message = "expected " + display(answer_token) + ", got " + display(output_token) +
                          ": a difference of " + number(difference);
    if (a != 0) message += " (relative " + number(difference / std::fabs(a)) + ")";
    return wrong(place, message + ", above the tolerance (" + tolerances(options) + ")");
}

std::optional<Judgement> differentStrings(const Token& answer, const Token& output, bool folded,
                                          const Place& place) {
    return wrong(place, "expected " + display(answer) + ", got " + display(output) +
                            (folded ? " (they differ in case only)" : ""));
}

bool equalFolded(const char* a, const char* o, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (a[i] != o[i] &&
            lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(o[i])))
            return false;
    return true;
}

// Two tokens the buffers hold whole, not the same bytes: the common case, compared at once.
std::optional<Judgement> compareHeld(const char* a, size_t a_length, const char* o, size_t o_length,
                                     const Options& options, const Place& place) {
    if (options.floats()) {
        double a_value = 0;
        if (readDecimal(a, a_length, a_value) == DecimalReader::Kind::finite) {
            double o_value = 0;
            const DecimalReader::Kind kind = readDecimal(o, o_length, o_value);
            if (kind == DecimalReader::Kind::finite && withinTolerance(a_value, o_value, options))
                return std::nullopt;
            return compareNumber(a_value, o_value, kind, wholeToken(a, a_length),
                                 wholeToken(o, o_length), options, place);
        }
    }
    const bool folded = a_length == o_length && equalFolded(a, o, a_length);
    if (folded && !options.case_sensitive) return std::nullopt;
    return differentStrings(wholeToken(a, a_length), wholeToken(o, o_length), folded, place);
}

// The next token of each, read byte by byte: tokens of any length in bounded memory.
std::optional<Judgement> compareStreamed(ByteSource& answer, ByteSource& output,
                                         const Options& options, const Place& place) {
    const bool numbers = options.floats();
    Token a, o;
    bool same = true, folded = true;  // the bytes compared so far, as they are and up to case
    for (;;) {
        const int x = answer.peekToken(), y = output.peekToken();
        if (x == kEnd || y == kEnd) {
            a.whole = x == kEnd;
            o.whole = y == kEnd;
            if (x != y) same = folded = false;
            break;
        }
        if (x != y) {
            same = false;
            folded = folded && lower(x) == lower(y);
        }
        a.add(x, numbers);
        o.add(y, numbers);
        answer.advance();
        output.advance();
        // Once the answer's token cannot be a number, a difference is final.
        if (!(options.case_sensitive ? same : folded) && (!numbers || a.number.failed())) break;
    }
    if (same) return std::nullopt;
    if (numbers && !a.number.failed()) {
        if (!a.whole) readRest(answer, a, true);
        if (!o.whole) readRest(output, o, true);
        double a_value = 0;
        if (a.number.finish(a_value) == DecimalReader::Kind::finite) {
            double o_value = 0;
            const DecimalReader::Kind kind = o.number.finish(o_value);
            return compareNumber(a_value, o_value, kind, a, o, options, place);
        }
    }
    if (folded && !options.case_sensitive) return std::nullopt;
    readRest(answer, a, false);
    readRest(output, o, false);
    return differentStrings(a, o, folded, place);
}

}  // namespace

Judgement compare(ByteSource& answer, ByteSource& output, const Options& options) {
    for (uint64_t token = 1;; ++token) {
        if (options.space_change_sensitive) {
            if (std::optional<Judgement> found = compareSpace(answer, output, token - 1))
                return *found;
        } else {
            answer.skipSpace();
            output.skipSpace();
        }
        const int a = answer.peek(), o = output.peek();
        if (a == kEnd && o == kEnd) return {true, ""};
        const auto place = [&] { return Place(answer, output, "token " + std::to_string(token)); };
        if (a == kEnd) {
            Place at_end = place();
            at_end.answer_line = at_end.line;  // the answer's end has no line to show
            return wrong(at_end,
                         "expected the end of the output, got " + display(readShown(output)));
        }
        if (o == kEnd) {
            const char* what = output.offset() == 0 ? "the output is empty"
                               : token == 1         ? "the output holds only whitespace"
                                                    : "the output ends";
            return wrong(place(), std::string(what) + ", expected " + display(readShown(answer)));
        }
        const char *a_bytes, *o_bytes;
        size_t a_length, o_length;
        std::optional<Judgement> found;
        if (answer.bufferedToken(a_bytes, a_length) && output.bufferedToken(o_bytes, o_length)) {
            // The same bytes agree, a number with itself too, whatever the tolerance.
            if (a_length != o_length || std::memcmp(a_bytes, o_bytes, a_length) != 0)
                found = compareHeld(a_bytes, a_length, o_bytes, o_length, options, place());
            answer.skipToken(a_length);
            output.skipToken(o_length);
        } else {
            found = compareStreamed(answer, output, options, place());
        }
        if (found) return *found;
    }
}

}  // namespace dov
