/*
 * Formats the results of a package build as a table for the terminal and as JSON. The to_json
 * overloads turn records into JSON, and formatJson joins them and passes the whole tree through
 * withCodePoints before writing it. formatTable lays out one row per submission and ends with the
 * lines from mismatches(). sectionOf and exportsSection make sections that Report::asExpected()
 * weighs and formatJson adds. A result's groups, its problem_groups and its expected->groups are
 * read side by side by index, so they must match in order and length.
 */
#include "tools/report/report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace package_build {
namespace {

const char* const kRed = "\033[1;31m";
const char* const kGreen = "\033[1;32m";
const char* const kReset = "\033[0m";

// Pads to width on the visible text, then colours it, so that columns stay aligned.
std::string cell(const std::string& text, size_t width, const char* colour) {
    // The sizes are unsigned, so they are subtracted only when width is larger; otherwise the
    // difference would wrap round to a huge count.
    std::string padded = text + std::string(width > text.size() ? width - text.size() : 0, ' ');
    if (!colour) return padded;
    // The padding follows the reset, so a row's last cell ends in plain spaces that formatTable
    // can trim.
    return colour + text + kReset + padded.substr(text.size());
}

std::string groupCell(const GroupResult& group) {
    return verdictSetText(group.seen) + " " + fixed(group.slowest, 2) + (group.matches ? "" : " *");
}

// Whole points as an integer, as exportScoreText shows them; null when there is none.
Json exportScoreJson(const std::optional<double>& score) {
    if (!score) return nullptr;
    const double value = *score;
    if (value == static_cast<long>(value)) return static_cast<long>(value);
    return rounded(value, 2);
}

// Each byte outside ASCII as the character of that number, so that any bytes make valid text.
std::string codePoints(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // The shift binds tighter than the or. Byte e9 gives c0 | 3 = c3, then 80 | 29 = a9,
            // the UTF-8 form of U+00E9.
            text += static_cast<char>(0xc0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return text;
}

// Rebuilds the value with codePoints applied to strings and object keys at any depth; numbers,
// booleans and null come back as they are. Keys cannot collide, since codePoints maps different
// bytes to different text.
Json withCodePoints(const Json& value) {
    if (value.is_string()) return codePoints(value.get_ref<const std::string&>());
    if (value.is_array()) {
        // Starts as an array so that an empty one stays []; a default Json would be null.
        Json items = Json::array();
        for (const Json& item : value) items.push_back(withCodePoints(item));
        return items;
    }
    if (value.is_object()) {
        Json members = Json::object();
        for (const auto& [key, member] : value.items())
            members[codePoints(key)] = withCodePoints(member);
        return members;
    }
    return value;
}

}  // namespace

// A list of pairs that each start with a string becomes a JSON object. formatJson starts its
// document from this one, so these keys stand at the top level of the report.
void to_json(Json& json, const Settings& settings) {
    json = {
        {"time_limit_seconds", rounded(settings.time_limit, 3)},
        {"memory_limit_bytes", settings.memory_limit_bytes},
        {"jobs", settings.jobs},
        {"wall_seconds", rounded(settings.wall_seconds, 3)},
        {"runs_cpu_seconds", rounded(settings.runs_cpu_seconds, 3)},
        {"isolation", settings.isolation},
        {"control_groups", settings.control_groups},
    };
    // Each guarantee of the submissions' runs, enforced or not, with by what or why not.
    Json guarantees = Json::object();
    for (const runner::Guarantee& guarantee : settings.guarantees)
        guarantees[guarantee.name] = {{"enforced", guarantee.enforced}, {"how", guarantee.how}};
    json["guarantees"] = guarantees;
}

// False also for a name that is not in the list, so a misspelt name reads as not enforced.
bool Settings::enforced(const std::string& guarantee) const {
    return std::any_of(guarantees.begin(), guarantees.end(), [&](const runner::Guarantee& g) {
        return g.name == guarantee && g.enforced;
    });
}

void to_json(Json& json, const TestRecord& test) {
    json = {{"test", test.number}, {"name", test.name},          {"source", test.source},
            {"size", test.size},   {"size_of", test.size_label}, {"bytes", test.bytes}};
}

// The export keys tell two cases apart: they are left out when there was no such judgement, while
// a null outcome or acceptance means there was one that gave no value.
void to_json(Json& json, const RunRecord& run) {
    json = {
        {"test", run.test},
        {"verdict", verdictName(run.verdict)},
        {"cpu_seconds", rounded(run.cpu_seconds, 3)},
        {"peak_kib", run.peak_kib},
        {"exit_code", run.exit_code},
        {"signal", run.signal},
        {"message", run.message},
    };
    if (!run.exported) return;
    json["ejudge_status"] = static_cast<int>(run.exported->ejudge);
    // Null marks a failed CMS run, so that it cannot be taken for an outcome of 0.
    json["cms_outcome"] = run.exported->cms_failed ? Json() : Json(rounded(run.exported->cms, 3));
    json["cms_message"] = run.exported->cms_message;
    if (!run.exported->package_judged) return;
    json["package_accepted"] =
        run.exported->package_accepted ? Json(*run.exported->package_accepted) : Json();
    json["package_message"] = run.exported->package_message;
}

void to_json(Json& json, const SubmissionResult& result) {
    Json groups = Json::array();
    for (size_t g = 0; g < result.groups.size(); ++g) {
        const GroupResult& group = result.groups[g];
        groups.push_back(Json{
            {"group", g + 1},
            {"name", (*result.problem_groups)[g].name},
            {"verdicts", verdictSetText(group.seen)},
            {"expected", result.expected->groups[g].text()},
            {"as_expected", group.matches},
            {"slowest_seconds", rounded(group.slowest, 3)},
        });
    }
    json = {
        {"solver", result.expected->name},
        {"submission", result.expected->name},
        {"score", result.score},
        {"ejudge_score", exportScoreJson(result.ejudge_score)},
        {"cms_score", exportScoreJson(result.cms_score)},
        {"expected_score", result.expected->scoreText()},
        {"as_expected", result.matches()},
        {"peak_kib", result.peak_kib},
        {"groups", groups},
        {"runs", result.runs},
    };
}

std::string exportScoreText(const std::optional<double>& score) {
    if (!score) return "-";
    const double value = *score;
    // The cast drops the fraction, so only whole numbers compare equal: 100.0 gives "100" and 66.5
    // gives "66.50".
    return value == static_cast<long>(value) ? std::to_string(static_cast<long>(value))
                                             : fixed(value, 2);
}

// Lines come in a fixed order: differing groups, the verdict wanted somewhere, the score, then the
// exports. An empty list means that none of these differed.
std::vector<std::string> mismatches(const SubmissionResult& result) {
    std::vector<std::string> lines;
    const std::vector<ProblemGroup>& groups = *result.problem_groups;
    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupResult& group = result.groups[g];
        if (group.matches) continue;
        std::string line = result.expected->name + ", group " + std::to_string(g + 1) + " (" +
                           groupTitle(groups[g]) + "): expected " +
                           result.expected->groups[g].text() + ", got " +
                           verdictSetText(group.seen);
        std::string tests;
        // Runs carry test numbers, not groups, so a group's runs are picked by its range, both
        // ends included.
        for (const RunRecord& run : result.runs)
            if (run.test >= groups[g].first && run.test <= groups[g].last)
                tests += (tests.empty() ? "" : " ") + std::to_string(run.test) + ":" +
                         verdictName(run.verdict);
        lines.push_back(line + " [" + tests + "]");
    }
    if (!result.somewhere_matches)
        lines.push_back(result.expected->name + ": no test got " +
                        verdictSetText(result.expected->somewhere) +
                        ", as its folder demands of one at least");
    if (!result.score_matches)
        lines.push_back(result.expected->name + ": score " + std::to_string(result.score) +
                        ", expected " + result.expected->scoreText());
    if (!result.exportsAgree()) {
        std::string line = result.expected->name + ": the exports score " +
                           exportScoreText(result.ejudge_score) + " (ejudge) and " +
                           exportScoreText(result.cms_score) + " (CMS), the valuer " +
                           std::to_string(result.score);
        // Each entry ends with the package's answer: nothing when it was not judged, "failed" when
        // it holds no value, otherwise accepted or rejected. Testing in that order keeps the empty
        // optional from being read.
        std::string tests;
        // run.exported is read directly, which relies on exportsAgree() being true for a run
        // without one.
        for (const RunRecord& run : result.runs)
            if (!run.exportsAgree())
                tests += (tests.empty() ? "" : " ") + std::to_string(run.test) + ":" +
                         verdictName(run.verdict) + "/ejudge " +
                         std::to_string(run.exported->ejudge) + "/CMS " +
                         (run.exported->cms_failed ? "failed" : fixed(run.exported->cms, 1)) +
                         (!run.exported->package_judged     ? ""
                          : !run.exported->package_accepted ? "/package failed"
                          : *run.exported->package_accepted ? "/package accepted"
                                                            : "/package rejected");
        // When no single run differs, the list is left out and the line gives the scores alone.
        lines.push_back(line + (tests.empty() ? "" : "; runs judged differently [" + tests + "]"));
    }
    return lines;
}

std::string formatTable(const std::vector<ProblemGroup>& groups,
                        const std::vector<SubmissionResult>& results, double time_limit,
                        bool colour) {
    // Column 0 is the submission, 1 to kGroupCount are the groups, and six more follow. With 3
    // groups, score is 5, ejudge 6, CMS 7 and result 9. The colouring below counts on these
    // positions, so a new column means changing it too.
    const size_t kGroupCount = groups.size();
    std::vector<std::string> header = {"submission"};
    for (const ProblemGroup& group : groups) header.push_back(groupTitle(group));
    for (const char* title : {"MiB", "score", "ejudge", "CMS", "expected", "result"})
        header.push_back(title);

    std::vector<std::vector<std::string>> rows;
    for (const SubmissionResult& result : results) {
        std::vector<std::string> row = {result.expected->name};
        for (const GroupResult& group : result.groups) row.push_back(groupCell(group));
        // Rounds KiB up to whole MiB: 1024 gives 1, 1025 gives 2, and 0 stays 0.
        row.push_back(std::to_string((result.peak_kib + 1023) / 1024));
        row.push_back(std::to_string(result.score));
        row.push_back(exportScoreText(result.ejudge_score));
        row.push_back(exportScoreText(result.cms_score));
        row.push_back(result.expected->scoreText());
        row.push_back(result.matches() ? "ok" : "MISMATCH");
        rows.push_back(row);
    }
    // Measured on the uncoloured cells, so colour codes do not widen a column. Each row needs a
    // cell for each header.
    std::vector<size_t> width(header.size());
    for (size_t c = 0; c < header.size(); ++c) {
        width[c] = header[c].size();
        for (const auto& row : rows) width[c] = std::max(width[c], row[c].size());
    }

    std::string text;
    for (size_t c = 0; c < header.size(); ++c) text += cell(header[c], width[c] + 2, nullptr);
    text.erase(text.find_last_not_of(' ') + 1);
    text += "\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        const SubmissionResult& result = results[r];
        std::string line;
        for (size_t c = 0; c < header.size(); ++c) {
            const char* paint = nullptr;
            if (colour) {
                bool group_column = c >= 1 && c <= kGroupCount;
                if (group_column && !result.groups[c - 1].matches) paint = kRed;
                if (c == kGroupCount + 2 && !result.score_matches) paint = kRed;
                bool export_column = c == kGroupCount + 3 || c == kGroupCount + 4;
                // Both export columns turn red together, so the colour does not tell which of the
                // two differs.
                if (export_column && !result.exportsAgree()) paint = kRed;
                if (c == header.size() - 1) paint = result.matches() ? kGreen : kRed;
            }
            line += cell(rows[r][c], width[c] + 2, paint);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    text += "Each group: the verdicts of its tests and the slowest CPU time in seconds (limit " +
            fixed(time_limit, 2) +
            "); * marks a group that differs from the manifest. ejudge, CMS: "
            "the score through each export's own rules, which must equal the valuer's.\n";
    // The summary from exportsSection refers to these lines as "MISMATCH above", so the table has
    // to be printed before it.
    std::vector<std::string> differences;
    for (const SubmissionResult& result : results)
        for (const std::string& line : mismatches(result)) differences.push_back(line);
    for (const std::string& line : differences) text += "MISMATCH " + line + "\n";
    return text;
}

// Both tests hold for an empty list, so a report with no submissions and no sections counts as
// expected.
bool Report::asExpected() const {
    return std::all_of(submissions.begin(), submissions.end(),
                       [](const SubmissionResult& r) { return r.matches(); }) &&
           std::all_of(sections.begin(), sections.end(),
                       [](const ReportSection& s) { return s.ok; });
}

ReportSection sectionOf(const CheckResult& check) {
    ReportSection section;
    section.name = check.key;
    section.ok = check.passed();
    // The count added below is for the terminal line only; the figures take check.status() afresh,
    // without it. Problems win over warnings: 2 problems and 5 warnings add " 2".
    std::string status = check.status();
    if (!check.problems.empty())
        status += " " + std::to_string(check.problems.size());
    else if (!check.warnings.empty())
        status += " " + std::to_string(check.warnings.size());
    auto pad = [](std::string text, size_t width) {
        // Leaves at least one space after the text, so columns never touch: at width 16, 13
        // characters grow to 16, but 16 grow to 17.
        text.resize(std::max(width, text.size() + 1), ' ');
        return text;
    };
    section.summary = "check  " + pad(check.title, 16) + pad(status, 10) + check.summary;
    for (const auto& [kind, findings] :
         {std::pair{"PROBLEM", &check.problems}, std::pair{"WARNING", &check.warnings}})
        for (const CheckFinding& finding : *findings) {
            section.lines.push_back(std::string(kind) + " " + check.title + ": " + finding.what);
            if (!finding.reproduce.empty())
                section.lines.push_back("    reproduce: " + finding.reproduce);
        }

    section.figures = {
        {"title", check.title},       {"status", check.status()},   {"summary", check.summary},
        {"problems", check.problems}, {"warnings", check.warnings},
    };
    // Copied last, so a detail whose key equals one above replaces it.
    for (const auto& [key, value] : check.details.items()) section.figures[key] = value;
    return section;
}

ReportSection exportsSection(const ExportFolders& folders,
                             const std::vector<SubmissionResult>& submissions) {
    ReportSection section;
    section.name = "exports";
    const size_t differing =
        std::count_if(submissions.begin(), submissions.end(),
                      [](const SubmissionResult& r) { return !r.exportsAgree(); });
    section.ok = differing == 0;
    const bool package = !folders.problem_package.empty();
    // The note is appended with nothing in between, so it has to bring its own separator.
    section.summary =
        "exports: " + folders.ejudge + " (ejudge), " + folders.cms + " (CMS)" +
        (package ? ", " + folders.problem_package + " (problem package)" : "") + "; " +
        (section.ok ? std::string(package ? "all three judge" : "both score") + " all " +
                          std::to_string(submissions.size()) + " submissions as the valuer"
                    : std::to_string(differing) +
                          " submissions scored or judged differently (MISMATCH above)") +
        folders.note;
    section.figures = {
        {"ejudge", folders.ejudge},
        {"ejudge_problem", folders.ejudge_problem},
        {"cms", folders.cms},
        {"as_valuer", section.ok},
    };
    if (package) section.figures["problem_package"] = folders.problem_package;
    return section;
}

std::string formatJson(const Report& report) {
    Json json = report.settings;
    json["as_expected"] = report.asExpected();
    // groups refers to the array inside json and is filled before the next key is added, so adding
    // keys cannot leave it dangling while in use.
    Json& groups = json["groups"] = Json::array();
    for (size_t g = 0; g < report.groups.size(); ++g)
        groups.push_back(Json{{"group", g + 1},
                              {"name", report.groups[g].name},
                              {"first", report.groups[g].first},
                              {"last", report.groups[g].last},
                              {"points", report.groups[g].points}});
    json["tests"] = report.tests;
    // "solvers" and "solver" are the keys report.json had before: kept beside the new ones for
    // what reads them.
    json["solvers"] = report.submissions;
    json["submissions"] = report.submissions;
    // Sections share the top level with the keys above, so a section with the name of one of them
    // would replace it.
    for (const ReportSection& section : report.sections) json[section.name] = section.figures;
    return withCodePoints(json).dump(2, ' ', true) + "\n";
}

}  // namespace package_build
