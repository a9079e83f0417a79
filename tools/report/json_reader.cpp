/*
 * Parses JSON text by recursive descent into a tree of Json values, and looks up members and items
 * in that tree. parseJson makes a reader for one text; its read() calls itself for nested values,
 * and the steps share one offset, at_, that only moves forward. A defect ends the parse with a
 * JsonError, so no partial tree is returned.
 */
#include "tools/report/json_reader.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace package_build {
namespace {

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // Space may surround the value, but anything else after it is a defect: "1 2" fails at offset
    // 2.
    Json readAll() {
        Json value = read();
        skipSpace();
        if (at_ != text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError("JSON offset " + std::to_string(at_) + ": " + what);
    }

    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }

    // Moves on only when the whole word is there, so after a failed try the next one starts at the
    // same offset. compare stops at the end of the text, so a cut-off "tru" simply does not match.
    bool take(const std::string& word) {
        if (text_.compare(at_, word.size(), word) != 0) return false;
        at_ += word.size();
        return true;
    }

    Json read() {
        skipSpace();
        Json value;
        if (take("null")) return value;
        // Set ahead for both literals, with boolean false by default, and put back to Null below
        // when neither matches.
        value.kind = Json::Bool;
        if (take("true")) {
            value.boolean = true;
            return value;
        }
        if (take("false")) return value;
        value.kind = Json::Null;
        if (at_ >= text_.size()) fail("expected a value");
        char c = text_[at_];
        if (c == '"') {
            value.kind = Json::String;
            value.text = readString();
        } else if (c == '[') {
            ++at_;
            value.kind = Json::Array;
            skipSpace();
            if (!take("]")) {
                // A comma must be followed by another value, so "[1,]" fails at the bracket with
                // "expected a value".
                do value.items.push_back(read());
                while (skipSpace(), take(","));
                if (!take("]")) fail("expected ']'");
            }
        } else if (c == '{') {
            ++at_;
            value.kind = Json::Object;
            skipSpace();
            if (!take("}")) {
                do {
                    skipSpace();
                    std::string key = readString();
                    skipSpace();
                    if (!take(":")) fail("expected ':'");
                    // Members keep the order of the text, repeated keys included; a lookup by key
                    // then finds the first.
                    value.members.emplace_back(key, read());
                } while (skipSpace(), take(","));
                if (!take("}")) fail("expected '}'");
            }
        } else {
            size_t start = at_;
            // The run of number characters is kept unconverted, so 1.50 keeps its last zero.
            while (at_ < text_.size() &&
                   std::string("+-.0123456789eE").find(text_[at_]) != std::string::npos)
                ++at_;
            if (at_ == start) fail("expected a value");
            value.kind = Json::Number;
            value.text = text_.substr(start, at_ - start);
        }
        return value;
    }

    std::string readString() {
        if (!take("\"")) fail("expected a string");
        std::string bytes;
        for (;;) {
            if (at_ >= text_.size()) fail("unclosed string");
            char c = text_[at_++];
            if (c == '"') return bytes;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            // A backslash at the end of the text gives '\0', which is no known escape and fails
            // below.
            char e = at_ < text_.size() ? text_[at_++] : '\0';
            static const std::map<char, char> simple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},
                                                        {'n', '\n'}, {'r', '\r'},  {'t', '\t'},
                                                        {'b', '\b'}, {'f', '\f'}};
            if (simple.count(e)) {
                bytes += simple.at(e);
            } else if (e == 'u' && at_ + 4 <= text_.size()) {
                unsigned long code = std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16);
                at_ += 4;
                if (code < 0x100) {
                    bytes += static_cast<char>(code);
                } else if (code < 0x800) {
                    bytes += static_cast<char>(0xc0 | (code >> 6));
                    bytes += static_cast<char>(0x80 | (code & 0x3f));
                } else {
                    // Code 20ac becomes the bytes e2 82 ac: its top 4 bits, the middle 6 and the
                    // low 6.
                    bytes += static_cast<char>(0xe0 | (code >> 12));
                    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
                    bytes += static_cast<char>(0x80 | (code & 0x3f));
                }
            } else {
                fail("bad escape");
            }
        }
    }

    // A reference, not a copy: the text has to outlive the reader, as it does within parseJson's
    // single expression.
    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

// The result points into this value, so it must not be used after the value is gone.
const Json& Json::operator[](const std::string& key) const {
    for (const auto& [name, value] : members)
        if (name == key) return value;
    throw JsonError("no member " + key);
}

const Json& Json::operator[](size_t index) const {
    if (index >= items.size()) throw JsonError("no item " + std::to_string(index));
    return items[index];
}

bool Json::has(const std::string& key) const {
    for (const auto& member : members)
        if (member.first == key) return true;
    return false;
}

Json parseJson(const std::string& text) { return JsonReader(text).readAll(); }

}  // namespace package_build
