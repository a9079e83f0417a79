/*
 * Judges a folder of inputs that the validator must refuse. checkInvalidTests reads the index
 * through parseInvalidIndex, adds the files that the index leaves out, and has the pool run the
 * validator on both groups, each task writing to its own slot. Once the pool is done, the slots
 * are compared with the expected lines in index order to build problems, records and summary. A
 * defect of the index throws, while a defect of a test becomes a problem in the result.
 */
#include "tools/checks/invalid_tests.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "runner/read_file.h"

namespace package_build {
namespace {

const char* const kIndex = "expected.txt";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escapes of the index undone; false on an escape it does not know.
bool unescape(const std::string& text, std::string* bytes) {
    bytes->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *bytes += text[i];
        } else if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 't')) {
            *bytes += text[++i] == 't' ? '\t' : '\\';
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
                   hexDigit(text[i + 3]) >= 0) {
            *bytes += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
            // With the loop's own step this passes all four characters: \x1f adds the one byte 1 *
            // 16 + 15 = 31.
            i += 3;
        } else {
            // A lone backslash at the end and \x without two hex digits both come here.
            return false;
        }
    }
    return true;
}

// A line in quotes for a message, so that a control byte or one outside ASCII shows: quote and
// backslash escaped, \r, \n and \t as such, any other byte outside printable ASCII as \u00XX.
std::string quotedLine(const std::string& line) {
    std::string text = "\"";
    for (unsigned char c : line) {
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                text += escaped;
            } else {
                text += static_cast<char>(c);
            }
        }
    }
    return text + "\"";
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && name != kIndex) names.push_back(name);
        }
        closedir(dir);
    }
    // readdir gives names in no fixed order; sorting keeps the findings in the same order from run
    // to run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<InvalidCase> parseInvalidIndex(const std::string& text) {
    std::vector<InvalidCase> cases;
    std::set<std::string> seen;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        // A last line without a line end runs to the end of the text; start then lies past it and
        // the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        auto fail = [&](const std::string& what) {
            throw IndexError("line " + std::to_string(number) + ": " + what);
        };
        if (line.empty() || line[0] == '#') continue;
        // Comment lines are already skipped, so a CR is refused on the others only, a line holding
        // nothing but a CR included.
        if (line.back() == '\r') fail("a CR at the end (the index has LF line ends)");
        size_t blank = line.find(' ');
        // The first blank divides: in "a.dat FAIL x y" it is at 5, the name is a.dat and the
        // expected line keeps its own blanks. An empty name or an empty expected line is refused.
        if (blank == 0 || blank == std::string::npos || blank + 1 == line.size())
            fail("expected a file name, one blank and the validator's line");
        InvalidCase c;
        c.file = line.substr(0, blank);
        if (c.file.find('/') != std::string::npos)
            fail("the file " + c.file + " is not in the folder");
        if (!unescape(line.substr(blank + 1), &c.expected))
            fail("an escape other than \\t, \\\\ or \\xHH");
        if (!seen.insert(c.file).second) fail(c.file + " is listed twice");
        cases.push_back(c);
    }
    return cases;
}

CheckResult checkInvalidTests(const std::string& folder, const std::string& validator,
                              const RunValidator& validate, TaskPool& pool,
                              const TaskPool::Cost& cost) {
    const std::optional<std::string> index = runner::readFile(folder + "/" + kIndex);
    if (!index) throw IndexError("cannot read " + folder + "/" + kIndex);
    std::vector<InvalidCase> cases;
    try {
        cases = parseInvalidIndex(*index);
    } catch (const IndexError& error) {
        throw IndexError(folder + "/" + kIndex + ": " + error.what());
    }

    CheckResult result;
    result.key = "invalid_tests";
    result.title = "invalid tests";
    // The files without a line are judged too, so that the finding can say what the validator
    // printed for them: the line to list.
    std::set<std::string> listed;
    for (const InvalidCase& c : cases) listed.insert(c.file);
    std::vector<std::string> unlisted;
    for (const std::string& file : filesIn(folder))
        if (!listed.count(file)) unlisted.push_back(file);
    const size_t judged = cases.size() + unlisted.size();
    std::vector<std::string> got(judged);
    std::vector<char> present(judged);  // not vector<bool>: threads set neighbours
    pool.forEach(
        judged,
        [&](size_t i) {
            // With 3 cases and 2 unlisted files, i = 2 is the last case and i = 4 is unlisted[1];
            // the loops below number got the same way.
            const std::string path =
                folder + "/" + (i < cases.size() ? cases[i].file : unlisted[i - cases.size()]);
            // A missing file is not given to the validator, and its got stays empty.
            present[i] = runner::readFile(path).has_value();
            if (present[i]) got[i] = validatorEnd(validate(path));
        },
        cost);

    Json records = Json::array();
    size_t as_expected = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const InvalidCase& c = cases[i];
        // The prefix is the one validatorEnd gives a rejection, so an accepted file, a crash or a
        // time-out cannot match.
        const std::string wanted = "rejected: " + c.expected;
        const bool ok = present[i] && got[i] == wanted;
        as_expected += ok;
        if (!present[i])
            result.problems.push_back({c.file + " is listed in " + kIndex + " but missing", ""});
        else if (!ok)
            result.problems.push_back(
                {c.file + ": expected " + quotedLine(c.expected) + ", but " + quotedLine(got[i]),
                 feedCommand(validator, folder + "/" + c.file)});
        records.push_back(
            Json{{"file", c.file}, {"expected", c.expected}, {"got", got[i]}, {"as_expected", ok}});
    }
    // These are problems whatever the validator says. They count in judged but not in as_expected:
    // 3 good cases and 1 unlisted file give "3 of 4".
    for (size_t u = 0; u < unlisted.size(); ++u)
        result.problems.push_back({unlisted[u] + " has no expected line in " + kIndex +
                                       "; the validator says " + quotedLine(got[cases.size() + u]),
                                   feedCommand(validator, folder + "/" + unlisted[u])});
    result.summary = std::to_string(as_expected) + " of " + std::to_string(judged) +
                     " invalid tests rejected with the expected line";
    result.details = {{"cases", records}};
    return result;
}

// A folder that exists but lacks the index does not turn the check off: run then throws
// IndexError.
CheckUse InvalidTestsCheck::use(const CheckContext& context) const {
    const std::filesystem::path& folder = context.problem.invalid_inputs;
    if (!std::filesystem::is_directory(folder))
        return CheckUse::off("the problem has no folder of invalid inputs, " + folder.string());
    return CheckUse::run();
}

// The validator's path serves just the commands in the findings; context.validate does the
// running. The cost estimate is the same for every file, the one for size 0.
CheckResult InvalidTestsCheck::run(const CheckContext& context) const {
    return checkInvalidTests(context.problem.invalid_inputs.string(),
                             context.files.finalPath(context.validator), context.validate,
                             *context.pool, [](size_t) { return validatorSeconds(0); });
}

}  // namespace package_build
