#include "tools/report/report.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "tools/exports/ejudge.h"

namespace package_build {
namespace {

using test_plan::kGroups;
constexpr size_t kGroupCount = std::size(kGroups);

const char* const kRed = "\033[1;31m";
const char* const kGreen = "\033[1;32m";
const char* const kReset = "\033[0m";

// Pads to width on the visible text, then colours it, so that columns stay aligned.
std::string cell(const std::string& text, size_t width, const char* colour) {
    std::string padded = text + std::string(width > text.size() ? width - text.size() : 0, ' ');
    if (!colour) return padded;
    return colour + text + kReset + padded.substr(text.size());
}

std::string groupCell(const GroupResult& group) {
    return verdictSetText(group.seen) + " " + fixed(group.slowest, 2) + (group.matches ? "" : " *");
}

std::string exportScoreJson(const std::optional<double>& score) {
    return score ? exportScoreText(score) : "null";
}

}  // namespace

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string exportScoreText(const std::optional<double>& score) {
    if (!score) return "-";
    const double value = *score;
    return value == static_cast<long>(value) ? std::to_string(static_cast<long>(value))
                                             : fixed(value, 2);
}

bool RunRecord::exportsAgree() const {
    if (!exported) return true;
    const double outcome = verdict == Verdict::OK ? 1 : 0;
    return exported->ejudge == package_export::valuerStatus(verdict) && !exported->cms_failed &&
           exported->cms == outcome;
}

bool SolverResult::exportsAgree() const {
    return (!ejudge_score || *ejudge_score == score) && (!cms_score || *cms_score == score) &&
           std::all_of(runs.begin(), runs.end(),
                       [](const RunRecord& r) { return r.exportsAgree(); });
}

bool SolverResult::matches() const {
    return score_matches && exportsAgree() &&
           std::all_of(groups.begin(), groups.end(),
                       [](const GroupResult& g) { return g.matches; });
}

SolverResult summarize(const SolverExpectation& expected, std::vector<RunRecord> runs, int score) {
    SolverResult result;
    result.expected = &expected;
    result.score = score;
    result.score_matches = expected.scoreMatches(score);
    result.groups.resize(kGroupCount);
    for (const RunRecord& run : runs) {
        result.peak_kib = std::max(result.peak_kib, run.peak_kib);
        for (size_t g = 0; g < kGroupCount; ++g) {
            if (run.test < kGroups[g].first || run.test > kGroups[g].last) continue;
            result.groups[g].seen.insert(run.verdict);
            result.groups[g].slowest = std::max(result.groups[g].slowest, run.cpu_seconds);
        }
    }
    for (size_t g = 0; g < kGroupCount; ++g)
        result.groups[g].matches = expected.groups[g].matches(result.groups[g].seen);
    result.runs = std::move(runs);
    return result;
}

std::vector<std::string> mismatches(const SolverResult& result) {
    std::vector<std::string> lines;
    for (size_t g = 0; g < kGroupCount; ++g) {
        const GroupResult& group = result.groups[g];
        if (group.matches) continue;
        std::string line = result.expected->solver + ", group " +
                           std::to_string(kGroups[g].number) + " (" + groupTitle(kGroups[g]) +
                           "): expected " + result.expected->groups[g].text() + ", got " +
                           verdictSetText(group.seen);
        std::string tests;
        for (const RunRecord& run : result.runs)
            if (run.test >= kGroups[g].first && run.test <= kGroups[g].last)
                tests += (tests.empty() ? "" : " ") + std::to_string(run.test) + ":" +
                         verdictName(run.verdict);
        lines.push_back(line + " [" + tests + "]");
    }
    if (!result.score_matches)
        lines.push_back(result.expected->solver + ": score " + std::to_string(result.score) +
                        ", expected " + result.expected->scoreText());
    if (!result.exportsAgree()) {
        std::string line = result.expected->solver + ": the exports score " +
                           exportScoreText(result.ejudge_score) + " (ejudge) and " +
                           exportScoreText(result.cms_score) + " (CMS), the valuer " +
                           std::to_string(result.score);
        std::string tests;
        for (const RunRecord& run : result.runs)
            if (!run.exportsAgree())
                tests += (tests.empty() ? "" : " ") + std::to_string(run.test) + ":" +
                         verdictName(run.verdict) + "/ejudge " +
                         std::to_string(run.exported->ejudge) + "/CMS " +
                         (run.exported->cms_failed ? "failed" : fixed(run.exported->cms, 1));
        lines.push_back(line + (tests.empty() ? "" : "; runs judged differently [" + tests + "]"));
    }
    return lines;
}

std::string formatTable(const std::vector<SolverResult>& results, double time_limit, bool colour) {
    std::vector<std::string> header = {"solver"};
    for (const test_plan::Group& group : kGroups) header.push_back(groupTitle(group));
    for (const char* title : {"MiB", "score", "ejudge", "CMS", "expected", "result"})
        header.push_back(title);

    std::vector<std::vector<std::string>> rows;
    for (const SolverResult& result : results) {
        std::vector<std::string> row = {result.expected->solver};
        for (const GroupResult& group : result.groups) row.push_back(groupCell(group));
        row.push_back(std::to_string((result.peak_kib + 1023) / 1024));
        row.push_back(std::to_string(result.score));
        row.push_back(exportScoreText(result.ejudge_score));
        row.push_back(exportScoreText(result.cms_score));
        row.push_back(result.expected->scoreText());
        row.push_back(result.matches() ? "ok" : "MISMATCH");
        rows.push_back(row);
    }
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
        const SolverResult& result = results[r];
        std::string line;
        for (size_t c = 0; c < header.size(); ++c) {
            const char* paint = nullptr;
            if (colour) {
                bool group_column = c >= 1 && c <= kGroupCount;
                if (group_column && !result.groups[c - 1].matches) paint = kRed;
                if (c == kGroupCount + 2 && !result.score_matches) paint = kRed;
                bool export_column = c == kGroupCount + 3 || c == kGroupCount + 4;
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
    std::vector<std::string> differences;
    for (const SolverResult& result : results)
        for (const std::string& line : mismatches(result)) differences.push_back(line);
    for (const std::string& line : differences) text += "MISMATCH " + line + "\n";
    return text;
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                // Messages quote bytes of the solvers' files, which need not be UTF-8.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                quoted += escaped;
            } else {
                quoted += static_cast<char>(c);
            }
        }
    }
    return quoted + "\"";
}

bool Report::asExpected() const {
    return std::all_of(solvers.begin(), solvers.end(),
                       [](const SolverResult& r) { return r.matches(); }) &&
           std::all_of(sections.begin(), sections.end(),
                       [](const ReportSection& s) { return s.ok; });
}

ReportSection exportsSection(const ExportFolders& folders,
                             const std::vector<SolverResult>& solvers) {
    ReportSection section;
    section.name = "exports";
    const size_t differing = std::count_if(solvers.begin(), solvers.end(),
                                           [](const SolverResult& r) { return !r.exportsAgree(); });
    section.ok = differing == 0;
    section.summary =
        "exports: " + folders.ejudge + " (ejudge), " + folders.cms + " (CMS); " +
        (section.ok ? "both score all " + std::to_string(solvers.size()) + " solvers as the valuer"
                    : std::to_string(differing) +
                          " solvers scored or judged differently (MISMATCH above)");
    section.json = "{\"ejudge\": " + jsonString(folders.ejudge) +
                   ", \"ejudge_problem\": " + jsonString(folders.ejudge_problem) +
                   ", \"cms\": " + jsonString(folders.cms) +
                   ", \"as_valuer\": " + (section.ok ? "true" : "false") + "}";
    return section;
}

std::string formatJson(const Report& report) {
    const Settings& settings = report.settings;
    const std::vector<SolverResult>& results = report.solvers;
    std::string json = "{\n";
    json += "  \"time_limit_seconds\": " + fixed(settings.time_limit, 3) + ",\n";
    json += "  \"memory_limit_bytes\": " + std::to_string(settings.memory_limit_bytes) + ",\n";
    json += "  \"jobs\": " + std::to_string(settings.jobs) + ",\n";
    json += "  \"wall_seconds\": " + fixed(settings.wall_seconds, 3) + ",\n";
    json += "  \"runs_cpu_seconds\": " + fixed(settings.runs_cpu_seconds, 3) + ",\n";
    json += "  \"isolation\": " + jsonString(settings.isolation) + ",\n";
    json += std::string("  \"control_groups\": ") + (settings.control_groups ? "true" : "false") +
            ",\n";
    json += std::string("  \"as_expected\": ") + (report.asExpected() ? "true" : "false") + ",\n";
    json += "  \"groups\": [";
    for (size_t g = 0; g < kGroupCount; ++g)
        json += std::string(g ? ", " : "") + "{\"group\": " + std::to_string(kGroups[g].number) +
                ", \"first\": " + std::to_string(kGroups[g].first) +
                ", \"last\": " + std::to_string(kGroups[g].last) + "}";
    json += "],\n  \"tests\": [";
    for (size_t t = 0; t < report.tests.size(); ++t) {
        const TestRecord& test = report.tests[t];
        json += std::string(t ? "," : "") + "\n    {\"test\": " + std::to_string(test.number) +
                ", \"source\": " + jsonString(test.source) +
                ", \"segments\": " + std::to_string(test.segments) +
                ", \"bytes\": " + std::to_string(test.bytes) + "}";
    }
    json += "\n  ],\n  \"solvers\": [";
    for (size_t s = 0; s < results.size(); ++s) {
        const SolverResult& result = results[s];
        json += std::string(s ? "," : "") + "\n    {\n";
        json += "      \"solver\": " + jsonString(result.expected->solver) + ",\n";
        json += "      \"score\": " + std::to_string(result.score) + ",\n";
        json += "      \"ejudge_score\": " + exportScoreJson(result.ejudge_score) + ",\n";
        json += "      \"cms_score\": " + exportScoreJson(result.cms_score) + ",\n";
        json += "      \"expected_score\": " + jsonString(result.expected->scoreText()) + ",\n";
        json +=
            std::string("      \"as_expected\": ") + (result.matches() ? "true" : "false") + ",\n";
        json += "      \"peak_kib\": " + std::to_string(result.peak_kib) + ",\n";
        json += "      \"groups\": [";
        for (size_t g = 0; g < kGroupCount; ++g) {
            const GroupResult& group = result.groups[g];
            json += std::string(g ? "," : "") +
                    "\n        {\"group\": " + std::to_string(kGroups[g].number) +
                    ", \"verdicts\": " + jsonString(verdictSetText(group.seen)) +
                    ", \"expected\": " + jsonString(result.expected->groups[g].text()) +
                    ", \"as_expected\": " + (group.matches ? "true" : "false") +
                    ", \"slowest_seconds\": " + fixed(group.slowest, 3) + "}";
        }
        json += "\n      ],\n      \"runs\": [";
        for (size_t r = 0; r < result.runs.size(); ++r) {
            const RunRecord& run = result.runs[r];
            json += std::string(r ? "," : "") + "\n        {\"test\": " + std::to_string(run.test) +
                    ", \"verdict\": " + jsonString(verdictName(run.verdict)) +
                    ", \"cpu_seconds\": " + fixed(run.cpu_seconds, 3) +
                    ", \"peak_kib\": " + std::to_string(run.peak_kib) +
                    ", \"exit_code\": " + std::to_string(run.exit_code) +
                    ", \"signal\": " + std::to_string(run.signal) +
                    ", \"message\": " + jsonString(run.message);
            if (run.exported)
                json += ", \"ejudge_status\": " + std::to_string(run.exported->ejudge) +
                        ", \"cms_outcome\": " +
                        (run.exported->cms_failed ? "null" : fixed(run.exported->cms, 3)) +
                        ", \"cms_message\": " + jsonString(run.exported->cms_message);
            json += "}";
        }
        json += "\n      ]\n    }";
    }
    json += "\n  ]";
    for (const ReportSection& section : report.sections)
        json += ",\n  " + jsonString(section.name) + ": " + section.json;
    json += "\n}\n";
    return json;
}

}  // namespace package_build
