/*
 * Turns a problem's groups and settings into a CMS task.yaml and computes the score that such a
 * file leads to. Groups become points with a pattern over test codenames in groupMinOf, taskYaml
 * writes them out, readGroupMin reads them back, and groupMinScore applies them to outcomes
 * through the same codenames. Test numbers start at 1 in the code but at 0 in codenames and in
 * public_testcases, so each crossing subtracts or adds one. Apart from this, cmsMessageRefusal
 * predicts whether CMS would take a checker's message.
 */
#include "tools/exports/cms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>

#include <yaml-cpp/yaml.h>

#include "tools/core/test_names.h"

namespace package_export {
namespace {

// An anchored pattern that matches the codenames of exactly these tests.
std::string patternOf(const std::vector<int>& tests) {
    // Tests 1 and 3 give "^(000|002)$". The parentheses matter: without them each anchor would
    // bind to one alternative only. A test listed twice merely repeats an alternative and changes
    // no match.
    std::string alternatives;
    for (int test : tests) alternatives += (alternatives.empty() ? "" : "|") + codename(test);
    return "^(" + alternatives + ")$";
}

// The code points of UTF-8 text as Python's strict decoder takes them (no overlong forms, no
// surrogates, nothing above U+10FFFF); nothing when a byte does not decode.
std::optional<std::vector<uint32_t>> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        size_t length = 1;
        // lowest is the smallest code point that needs this many bytes, which is how overlong
        // forms are found: E0 80 AF decodes to 2F, below 0x800, and is refused.
        uint32_t point = lead, lowest = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, point = lead & 0x07u, lowest = 0x10000;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, point = lead & 0x0Fu, lowest = 0x800;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, point = lead & 0x1Fu, lowest = 0x80;
        } else if (lead >= 0x80) {
            // Continuation bytes (80 to BF), C0 and C1, which could only begin overlong forms, and
            // F5 to FF end up here: none of them can start a character.
            return std::nullopt;
        }
        // A sequence cut off by the end of the text does not decode; the test also keeps the reads
        // below within the text.
        if (i + length > text.size()) return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            point = point << 6 | (byte(i + k) & 0x3Fu);
        }
        if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

// What Python's str.strip() removes: its white space.
bool isPythonSpace(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// text as a YAML scalar: plain where that is safe, else in double quotes with its escapes.
std::string yamlString(const std::string& text) {
    if (plainYamlScalar(text)) return text;
    std::string quoted = "\"";
    // The unsigned type keeps bytes from 0x80 up out of the control character branch, so UTF-8
    // text passes through unchanged. A line feed becomes \x0a.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

}  // namespace

bool plainYamlScalar(const std::string& text) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Starting with a letter rules out numbers and leading signs such as "-" or "?", which have a
    // meaning in YAML. A reader would drop a trailing space, and an empty value would be read as
    // null.
    if (text.empty() || !letter(text[0]) || text.back() == ' ') return false;
    for (char c : text)
        if (!letter(c) && !(c >= '0' && c <= '9') &&
            std::string(" _.,'()!?-").find(c) == std::string::npos)
            return false;
    // Compared in lower case, so that "No" and "NULL" are caught as well as "no" and "null".
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"y", "n", "yes", "no", "true", "false", "on", "off", "null"})
        if (lower == word) return false;
    return true;
}

std::optional<std::string> cmsMessageRefusal(const std::string& standard_error) {
    const std::optional<std::vector<uint32_t>> points = decodeUtf8(standard_error);
    if (!points) return "standard error is not valid UTF-8";
    // Stopping at either character covers LF, CR and CR LF alike, since nothing after the first of
    // them is looked at.
    size_t end = 0;
    while (end < points->size() && (*points)[end] != '\n' && (*points)[end] != '\r') ++end;
    // Stripping comes before the character test, so a control character that counts as white space
    // is accepted at either end but refused in the middle. A message that is all white space
    // becomes empty and passes.
    size_t begin = 0;
    while (begin < end && isPythonSpace((*points)[begin])) ++begin;
    while (end > begin && isPythonSpace((*points)[end - 1])) --end;
    for (size_t k = begin; k < end; ++k) {
        const uint32_t c = (*points)[k];
        // These are code points, not bytes: U+00E9 passes although its second byte is A9, while
        // U+00AB is refused. A tab (09) is allowed.
        if (c <= 0x08 || (c >= 0x0A && c <= 0x1F) || (c >= 0x7F && c <= 0xBF)) {
            char reason[48];
            std::snprintf(reason, sizeof reason, "invalid character in the message: 0x%02x", c);
            return std::string(reason);
        }
    }
    return std::nullopt;
}

std::string codename(int test) { return package_build::testStem(test - 1); }

std::vector<GroupMinGroup> groupMinOf(const std::vector<package_build::ProblemGroup>& groups) {
    using package_build::ProblemGroup;
    std::vector<GroupMinGroup> groupmin;
    for (const ProblemGroup& group : groups) {
        std::vector<int> required;
        // Entries of require_pass are positions in groups, counted from 0. Only the groups named
        // directly are joined; their own requirements are not followed from here.
        for (size_t g : group.require_pass)
            for (int test = groups[g].first; test <= groups[g].last; ++test)
                required.push_back(test);
        // Adding the required tests to the members makes a failed requirement pull the minimum
        // down to 0. A 30 point group of tests 3 and 4 that requires a group holding just test 1
        // becomes {30, "^(000|002|003)$"}.
        auto add = [&](int points, std::vector<int> members) {
            members.insert(members.end(), required.begin(), required.end());
            std::sort(members.begin(), members.end());
            groupmin.push_back({points, patternOf(members)});
        };
        if (group.scoring == ProblemGroup::Scoring::all) {
            std::vector<int> members;
            for (int test = group.first; test <= group.last; ++test) members.push_back(test);
            add(group.points, members);
        } else {
            // Each test earns its share alone: 40 points over 4 tests give four entries of 10.
            // Points are whole numbers, so the shares add up to the group's points only when these
            // divide evenly.
            for (int test = group.first; test <= group.last; ++test)
                add(group.points / group.tests(), {test});
        }
    }
    return groupmin;
}

double groupMinScore(const std::vector<GroupMinGroup>& groups,
                     const std::vector<double>& outcomes) {
    double score = 0;
    for (const GroupMinGroup& group : groups) {
        const std::regex pattern(group.pattern);
        // 1 is the highest outcome, so any matching test can only keep or lower it. With 30 points
        // and outcomes 1, 0.5 and 1 the group adds 15.
        double lowest = 1;
        bool any = false;
        for (size_t k = 0; k < outcomes.size(); ++k) {
            if (!std::regex_match(codename(static_cast<int>(k) + 1), pattern)) continue;
            lowest = std::min(lowest, outcomes[k]);
            any = true;
        }
        // A group without test cases is an error of the task, not a free score.
        if (!any) throw ExportError("GroupMin group " + group.pattern + " matches no test case");
        score += group.points * lowest;
    }
    return score;
}

std::string taskYaml(const CmsTask& task) {
    char time_limit[32];
    // "%g" drops needless zeros: 2 seconds are written as 2, and one and a half as 1.5.
    std::snprintf(time_limit, sizeof time_limit, "%g", task.time_limit);
    std::string yaml = "name: " + yamlString(task.name) + "\n";
    yaml += "title: " + yamlString(task.title) + "\n";
    yaml += "n_input: " + std::to_string(task.tests) + "\n";
    yaml += std::string("time_limit: ") + time_limit + "\n";
    if (task.memory_mib) yaml += "memory_limit: " + std::to_string(task.memory_mib) + "\n";
    // Empty for standard input and output, which quotes keep a string.
    yaml += "infile: " + yamlString(task.infile) + "\n";
    yaml += "outfile: " + yamlString(task.outfile) + "\n";
    // The statement is written in English; without this line CMS files it as Italian.
    yaml += "primary_language: en\n";
    // Tokens are a contest's choice, not the problem's; naming the mode at all keeps CMS off
    // its old token keys, which it warns of.
    yaml += "token_mode: disabled\n";
    std::string public_tests;
    // Tests 1 and 2 are written as "0,1". The quotes keep a single index, or an empty list, a
    // string.
    for (int test : task.public_tests)
        public_tests += (public_tests.empty() ? "" : ",") + std::to_string(test - 1);
    yaml += "public_testcases: \"" + public_tests + "\"\n";
    yaml +=
        "# Each group is worth its points times the lowest outcome among the test cases its\n"
        "# pattern matches (test k is test case k - 1).\n";
    yaml += "score_type: GroupMin\nscore_type_parameters:\n";
    // The pattern goes between quotes without escaping because patternOf puts only codenames,
    // bars, parentheses and anchors in it. readGroupMin insists on these quotes.
    for (const GroupMinGroup& group : task.groups)
        yaml += "  - [" + std::to_string(group.points) + ", \"" + group.pattern + "\"]\n";
    return yaml;
}

std::vector<GroupMinGroup> readGroupMin(const std::string& task_yaml) {
    // Read as CMS's loader reads it: a YAML document, the groups a list of [points, pattern]
    // pairs. A pattern must be a quoted string, which YAML never takes for a number.
    std::vector<GroupMinGroup> groups;
    try {
        const YAML::Node task = YAML::Load(task_yaml);
        const YAML::Node parameters = task["score_type_parameters"];
        if (!task.IsMap() || !task["score_type"] ||
            task["score_type"].as<std::string>() != "GroupMin")
            throw ExportError("task.yaml: the score type is not GroupMin");
        if (!parameters.IsSequence() || parameters.size() == 0)
            throw ExportError("task.yaml: no GroupMin groups");
        for (const YAML::Node& group : parameters) {
            // yaml-cpp gives a quoted scalar the tag "!" and a plain one "?", so this refuses a
            // pattern written without quotes.
            if (!group.IsSequence() || group.size() != 2 || group[1].Tag() != "!")
                throw ExportError("task.yaml: a GroupMin group is not [points, \"pattern\"]: " +
                                  YAML::Dump(group));
            groups.push_back({group[0].as<int>(), group[1].as<std::string>()});
        }
    } catch (const YAML::Exception& error) {
        // Syntax errors and failed conversions, such as points that are not an integer, both
        // arrive here, so callers see them as ExportError.
        throw ExportError("task.yaml: " + std::string(error.what()));
    }
    return groups;
}

}  // namespace package_export
