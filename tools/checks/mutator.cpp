/*
 * Turns the two listings a mutator prints, its rules and its variants, into records, and builds
 * the shell command that repeats a run of it. Both parsers split the text into lines and check
 * each line in full before they keep it. The first bad line empties the output and ends the parse
 * with a reason that quotes it, so a caller holds a complete listing or none. An empty listing
 * passes, with no records.
 */
#include "tools/checks/mutator.h"

#include <set>

#include "tools/checks/check_result.h"

namespace package_build {
namespace {

// The text's lines; a last line without its line end counts too.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A line end that closes the text starts no further line, but a blank line inside counts:
    // "a\n\nb\n" gives a, an empty line and b.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string where(size_t index, const std::string& line) {
    return "line " + std::to_string(index + 1) + ", \"" + runner::firstLine(line) + "\"";
}

bool keyByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A decimal number of at most nine digits.
bool place(const std::string& text, int& value) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros pass; a sign does not.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

Refusal parseMutatorRules(const std::string& listing, std::vector<MutatorRule>& rules) {
    rules.clear();
    std::set<std::string> keys;
    const std::vector<std::string> lines = linesOf(listing);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t blank = line.find(' ');
        MutatorRule rule;
        // Without a blank the whole line becomes the key, and the empty description then has it
        // refused.
        rule.key = line.substr(0, blank);
        if (blank != std::string::npos) rule.description = line.substr(blank + 1);
        bool key_ok = !rule.key.empty();
        for (char c : rule.key) key_ok = key_ok && keyByte(c);
        Refusal why;
        if (!key_ok || rule.description.empty())
            why = where(i, line) +
                  ": expected KEY DESCRIPTION, the key of letters, digits and _ and a blank";
        else if (!keys.insert(rule.key).second)
            why = where(i, line) + ": the rule " + rule.key + " is listed twice";
        if (why) {
            rules.clear();
            return why;
        }
        rules.push_back(rule);
    }
    return std::nullopt;
}

Refusal parseMutatorVariants(const std::string& listing, std::vector<MutatorVariant>& variants) {
    variants.clear();
    std::set<std::string> files;
    const std::vector<std::string> lines = linesOf(listing);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        size_t start = 0;
        // Each blank ends a field, so two in a row make an empty one and the count of four fails.
        for (size_t blank; (blank = lines[i].find(' ', start)) != std::string::npos;
             start = blank + 1)
            fields.push_back(lines[i].substr(start, blank - start));
        fields.push_back(lines[i].substr(start));
        MutatorVariant variant;
        Refusal why;
        // The count is tested first, so that no later test reads a field that is not there. In the
        // name test, the explicit length keeps the NUL byte in the set.
        if (fields.size() != 4 || (fields[1] != "accept" && fields[1] != "reject") ||
            !place(fields[2], variant.line) || !place(fields[3], variant.column))
            why = where(i, lines[i]) + ": expected FILE accept|reject LINE COLUMN";
        else if (fields[0].empty() || fields[0] == "." || fields[0] == ".." ||
                 fields[0].find_first_of(std::string("/\0", 2)) != std::string::npos)
            why = where(i, lines[i]) + ": the file must be a plain name in the folder";
        else if (!files.insert(fields[0]).second)
            why = where(i, lines[i]) + ": the file " + fields[0] + " is listed twice";
        if (why) {
            variants.clear();
            return why;
        }
        variant.file = fields[0];
        variant.must_accept = fields[1] == "accept";
        variants.push_back(variant);
    }
    return std::nullopt;
}

std::string mutatorCommand(const std::string& program, const std::vector<std::string>& args) {
    // A failed cd stops the command before the program starts. Since the folder changes first, a
    // relative path among the words would be looked up in the new folder.
    std::string command = "cd \"$(mktemp -d)\" && " + shellWord(program);
    for (const std::string& arg : args) command += " " + shellWord(arg);
    return command;
}

}  // namespace package_build
