/*
 * Turns the table of expected verdicts and scores into a Manifest, and answers whether the
 * verdicts and score a submission got fit its row. The text goes line by line through fieldsOf to
 * rowOf, which hands the group cells to parseCell and the last cell to parseScores;
 * parseManifestRow enters at rowOf for a row kept outside such a table. A defect travels up as
 * ManifestError: parseManifest puts the line number in front, and readManifest adds the path and
 * makes it a plain Error.
 */
#include "tools/problem/manifest.h"

#include <algorithm>
#include <sstream>

#include "runner/read_file.h"
#include "tools/core/error.h"
#include "tools/core/test_names.h"

namespace package_build {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // std::getline gives no last part when the text ends with the separator, so it is added here:
    // "60|" becomes "60" and "", and parseScores refuses the empty one instead of overlooking it.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

// The header's first word: "submission", or "solver" as manifests were written before.
std::string expectedHeader(const std::vector<std::string>& groups,
                           const std::string& first = "submission") {
    std::string header = first;
    for (const std::string& group : groups) header += " " + group;
    return header + " score";
}

// A run of spaces or tabs counts as one separator, so columns may be aligned freely, and a blank
// line gives no fields.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// "OK+TL?" puts OK into required and TL into optional; the '?' comes off before the name is looked
// up.
GroupExpectation parseCell(const std::string& cell) {
    GroupExpectation expectation;
    for (std::string name : split(cell, '+')) {
        bool optional = !name.empty() && name.back() == '?';
        if (optional) name.pop_back();
        std::optional<Verdict> verdict = verdictFromName(name);
        if (!verdict) throw ManifestError("unknown verdict \"" + name + "\" in \"" + cell + "\"");
        // allows looks in both sets, so "OK+OK?" is refused just as "OK+OK" is.
        if (expectation.allows(*verdict))
            throw ManifestError("verdict " + name + " listed twice in \"" + cell + "\"");
        (optional ? expectation.optional : expectation.required).insert(*verdict);
    }
    return expectation;
}

std::vector<int> parseScores(const std::string& cell) {
    std::vector<int> scores;
    for (const std::string& text : split(cell, '|')) {
        // At most three digits reach std::stoi, so it cannot overflow. "1000", "-5" and an empty
        // part become -1, and "101" falls to the range test.
        bool digits =
            !text.empty() && text.size() <= 3 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        int score = digits ? std::stoi(text) : -1;
        if (score < 0 || score > 100) throw ManifestError("score \"" + text + "\" is not 0 to 100");
        scores.push_back(score);
    }
    return scores;
}

// A row's cells after the submission's name: one per group, then the score.
SubmissionExpectation rowOf(const std::vector<std::string>& cells, size_t groups) {
    // The count is settled first, because the loop indexes cells by group and the score is taken
    // from the last cell.
    if (cells.size() != groups + 1)
        throw ManifestError("expected " + std::to_string(groups + 1) +
                            " cells (one per group, then the score), found " +
                            std::to_string(cells.size()));
    SubmissionExpectation submission;
    for (size_t group = 0; group < groups; ++group)
        submission.groups.push_back(parseCell(cells[group]));
    submission.scores = parseScores(cells.back());
    return submission;
}

}  // namespace

std::string verdictSetText(const std::set<Verdict>& verdicts) {
    std::string text;
    // Goes by the table of verdicts, not by the set, so that the order of the text does not hang
    // on how the set sorts.
    for (Verdict verdict : kAllVerdicts) {
        if (!verdicts.count(verdict)) continue;
        if (!text.empty()) text += "+";
        text += verdictName(verdict);
    }
    return text;
}

// With OK required and TL optional, {OK} and {OK, TL} match; {TL} lacks OK, and {OK, WA} holds a
// verdict that the cell does not list. An empty set matches only where nothing is required.
bool GroupExpectation::matches(const std::set<Verdict>& seen) const {
    for (Verdict verdict : required)
        if (!seen.count(verdict)) return false;
    for (Verdict verdict : seen)
        if (!allows(verdict)) return false;
    return true;
}

std::string GroupExpectation::text() const {
    std::string text;
    for (Verdict verdict : kAllVerdicts) {
        bool listed = allows(verdict);
        if (!listed) continue;
        if (!text.empty()) text += "+";
        text += verdictName(verdict);
        if (optional.count(verdict)) text += "?";
    }
    return text;
}

// Without any_score, an empty list of scores matches nothing.
bool SubmissionExpectation::scoreMatches(int score) const {
    return any_score || std::find(scores.begin(), scores.end(), score) != scores.end();
}

bool SubmissionExpectation::somewhereMatches(const std::set<Verdict>& seen) const {
    if (somewhere.empty()) return true;
    for (Verdict verdict : seen)
        if (somewhere.count(verdict)) return true;
    return false;
}

std::string SubmissionExpectation::scoreText() const {
    if (any_score) return "any";
    std::string text;
    for (int score : scores) text += (text.empty() ? "" : "|") + std::to_string(score);
    return text;
}

// The name stays empty here; the caller sets it.
SubmissionExpectation parseManifestRow(const std::string& row, size_t groups) {
    return rowOf(fieldsOf(row), groups);
}

Manifest parseManifest(const std::string& text, const std::vector<std::string>& groups) {
    Manifest manifest;
    bool header_seen = false;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The try stands inside the loop so that a defect of any row or of the header gets the
        // number of its line; skipped lines are counted too.
        try {
            // Without a '#', find returns npos and substr keeps the whole line.
            line = line.substr(0, line.find('#'));
            const std::vector<std::string> fields = fieldsOf(line);
            if (fields.empty()) continue;
            const size_t columns = groups.size() + 2;
            if (!header_seen) {
                // Joined again with single spaces, so the header's own alignment does not matter
                // in the comparison.
                std::string header;
                for (const std::string& field : fields)
                    header += (header.empty() ? "" : " ") + field;
                if (header != expectedHeader(groups) && header != expectedHeader(groups, "solver"))
                    throw ManifestError("expected the header \"" + expectedHeader(groups) + "\"");
                header_seen = true;
                continue;
            }
            // Counted with the name included, as the reader of the file sees the columns; rowOf
            // would count one less.
            if (fields.size() != columns)
                throw ManifestError("expected " + std::to_string(columns) + " columns, found " +
                                    std::to_string(fields.size()));
            SubmissionExpectation submission =
                rowOf(std::vector<std::string>(fields.begin() + 1, fields.end()), groups.size());
            submission.name = fields[0];
            // The name is a program in the --bin folder, never a path to elsewhere.
            if (!plainFileName(submission.name))
                throw ManifestError("submission name \"" + submission.name +
                                    "\" is not a plain file name");
            for (const SubmissionExpectation& other : manifest.submissions)
                if (other.name == submission.name)
                    throw ManifestError(submission.name + " listed twice");
            manifest.submissions.push_back(submission);
        } catch (const ManifestError& error) {
            throw ManifestError("line " + std::to_string(number) + ": " + error.what());
        }
    }
    // Outside the loop, so this message has no line number. Empty text and a header without rows
    // end here.
    if (manifest.submissions.empty()) throw ManifestError("no submission listed");
    return manifest;
}

Manifest readManifest(const std::filesystem::path& path, const std::vector<std::string>& groups) {
    const std::optional<std::string> text = runner::readFile(path.string());
    if (!text) throw Error("cannot read " + path.string());
    try {
        return parseManifest(*text, groups);
    } catch (const ManifestError& error) {
        throw Error(path.string() + ": " + error.what());
    }
}

}  // namespace package_build
