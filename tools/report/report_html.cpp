/*
 * Turns a finished Report into one self-contained HTML page, built in memory and returned as a
 * string. formatHtml indexes the tests by number and then has each writer append its part to one
 * shared Page, so the order of the calls is the order on the page: writeHead opens the document
 * and its body, and formatHtml closes them at the end. The verdict classes that writeHead defines
 * also colour the grid's cells, and the plot is inline SVG whose writers share one PlotScales.
 * Names and messages from the report pass through htmlText on their way in, while numbers and
 * verdict names go in as they are.
 */
#include "tools/report/report_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

namespace package_build {
namespace {

// Colours that stay apart for colour-blind readers (after Okabe and Ito); every cell also names
// its verdict, so colour is never the only sign.
struct VerdictStyle {
    Verdict verdict;
    const char* background;
    const char* text;
};
// writeHead makes a style rule from each entry, and writeGrid makes the key above the grid in this
// same order. A verdict without an entry here would leave its cells without a colour and be absent
// from the key.
const VerdictStyle kVerdictStyles[] = {
    {Verdict::OK, "#cce5f6", "#08365c"}, {Verdict::WA, "#d55e00", "#ffffff"},
    {Verdict::PE, "#cc79a7", "#1a1a1a"}, {Verdict::TL, "#e69f00", "#1a1a1a"},
    {Verdict::ML, "#0072b2", "#ffffff"}, {Verdict::OL, "#f0e442", "#1a1a1a"},
    {Verdict::RE, "#3d3d3d", "#ffffff"},
};

// One colour and one marker shape per submission in the plot; seven colours and four shapes make
// 28 distinct pairs, and submissions past the seventh also get dashed lines.
const char* const kSubmissionColours[] = {"#0072b2", "#e69f00", "#009e73", "#d55e00",
                                          "#cc79a7", "#56b4e9", "#000000"};
// The pairs of colour and shape come from s modulo each count, so they repeat after the least
// common multiple of the two: 28 for 7 and 4. An eighth colour would cut that to 8 distinct pairs,
// as 8 is a multiple of 4.
const int kColourCount = sizeof kSubmissionColours / sizeof kSubmissionColours[0];

// Rules that do not depend on the data; writeHead appends one per verdict before it closes the
// style element. The cells of the grid are positioned relative so that the bar in them, an
// absolutely positioned i element, measures its width and foot from its own cell. The bar takes
// currentColor, which is the text colour of the cell's verdict.
const char* const kStyle = R"(
body { font: 14px/1.4 system-ui, sans-serif; color: #1a1a1a; background: #fff;
       max-width: 1216px; margin: 16px auto; padding: 0 16px; }
h1 { font-size: 22px; margin: 0 0 8px; }
h2 { font-size: 17px; margin: 28px 0 8px; }
.badge { font-size: 12px; padding: 1px 8px; border-radius: 3px; color: #fff; }
table.json { font-size: 13px; }
table.json table.json { margin: -3px -8px; }
p.note { color: #444; margin: 4px 0 8px; max-width: 900px; }
.status { display: inline-block; padding: 3px 12px; border-radius: 4px; font-weight: bold;
          color: #fff; }
.good { background: #0072b2; }
.bad { background: #d55e00; }
.badge.mild { background: #e69f00; color: #1a1a1a; }
.badge.quiet { background: #767676; }
table.checks th { white-space: nowrap; }
details { margin: 6px 0; }
details summary { cursor: pointer; color: #08365c; }
ul.differences { color: #8a3300; }
table { border-collapse: collapse; }
th, td { padding: 3px 8px; text-align: left; vertical-align: top; }
table.rows th, table.rows td { border-bottom: 1px solid #ddd; }
.num { text-align: right; font-variant-numeric: tabular-nums; }
td.mismatch { background: #fbe1cf; box-shadow: inset 0 0 0 2px #d55e00; font-weight: bold; }
td.mismatch small { display: block; font-weight: normal; }
table.grid { table-layout: fixed; font-size: 11px; }
table.grid th { padding: 1px 2px; text-align: center; font-weight: normal; color: #444; }
table.grid th.submission { text-align: left; padding-right: 8px; font-weight: bold; color: #1a1a1a; }
table.grid th.submission.mismatch { color: #a34400; }
table.grid th.group { border-bottom: 1px solid #999; }
table.grid td { width: 25px; min-width: 25px; height: 24px; padding: 0; text-align: center;
                font-weight: bold; position: relative; border: 1px solid #fff; }
table.grid .start { border-left: 4px solid #fff; }
table.grid td.disagree { outline: 2px dashed #1a1a1a; outline-offset: -3px; }
table.grid td i { position: absolute; left: 0; bottom: 0; height: 4px; background: currentColor;
                  opacity: 0.75; }
.key span { display: inline-block; padding: 1px 8px; margin-right: 6px; font-weight: bold; }
svg.plot { display: block; max-width: 100%; height: auto; font-size: 12px; }
svg.plot text { fill: #1a1a1a; }
svg.plot .gridline { stroke: #e2e2e2; }
svg.plot .frame { fill: none; stroke: #888; }
svg.plot .limit { stroke: #1a1a1a; stroke-width: 1.5; stroke-dasharray: 8 4; }
)";

// Collects the page as one growing string. Text is appended exactly as given, so a caller must
// escape it first. String literals convert to std::string by themselves but numbers do not, which
// is why callers go through std::to_string, fixed or num and so choose the format.
struct Page {
    std::string html;
    Page& operator<<(const std::string& text) {
        html += text;
        return *this;
    }
};

// Returns the attribute with a leading space, so it can follow a tag's name or another attribute
// directly. The value is escaped here and must come in raw: text that is already escaped would
// have its ampersands escaped a second time.
std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + htmlText(value) + "\"";
}

// The class name that ties a cell or a key entry to the rule writeHead writes for the verdict;
// both sides must build it here to match.
std::string verdictClass(Verdict verdict) { return std::string("v-") + verdictName(verdict); }

// Rounds up to whole MiB, so a limit that is not a whole number of MiB is not shown as less than
// it is: 1048576 bytes give 1, and 1048577 give 2.
std::string mib(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

// A name from report.json as words: "time_margins" -> "time margins".
std::string spaced(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

// The guarantees of the submissions' runs that this machine did not give, each with why.
std::string notEnforced(const Settings& settings) {
    std::string missing;
    // An empty list of guarantees leaves the text empty too and so reads as "all enforced". The
    // result is plain text, which writeHead escapes with the other settings.
    for (const runner::Guarantee& guarantee : settings.guarantees)
        if (!guarantee.enforced)
            missing +=
                (missing.empty() ? "" : "; ") + spaced(guarantee.name) + ": " + guarantee.how;
    return missing.empty() ? "all enforced" : "not enforced: " + missing;
}

// How the process ended, in words.
std::string runEnd(const RunRecord& run) {
    // The signal is looked at first, so a run that has one is described by it whatever its exit
    // code holds. A negative exit code stands for having none.
    if (run.signal) return "signal " + std::to_string(run.signal);
    if (run.exit_code >= 0) return "exit code " + std::to_string(run.exit_code);
    return "no exit status";
}

// The hover text of a run, one fact per line; already escaped.
std::string runTitle(const std::string& submission, const RunRecord& run, const TestRecord* test,
                     double time_limit) {
    // These three verdicts label the message as the checker's; for the others it is shown as
    // coming from the run itself.
    bool checked =
        run.verdict == Verdict::OK || run.verdict == Verdict::WA || run.verdict == Verdict::PE;
    std::vector<std::string> lines = {
        submission + ", test " + std::to_string(run.test) +
            (test ? " (" + test->size_label + " = " + std::to_string(test->size) + ")" : ""),
        std::string(verdictName(run.verdict)) + ": CPU " + fixed(run.cpu_seconds, 3) + " s of " +
            fixed(time_limit, 3) + " s",
        "peak memory " + std::to_string(run.peak_kib) + " KiB",
        runEnd(run),
        (checked ? "checker: " : "run: ") + (run.message.empty() ? "-" : run.message),
    };
    // This line is added only for a run that has export results. The CMS score gives way to the
    // word "failed" when that export failed, and the closing note appears when the exports do not
    // agree with the run's verdict.
    if (const auto& exported = run.exported)
        lines.push_back("exports: ejudge status " + std::to_string(exported->ejudge) + ", CMS " +
                        (exported->cms_failed ? "failed" : fixed(exported->cms, 3)) +
                        (exported->cms_message.empty() ? "" : ": " + exported->cms_message) +
                        (run.exportsAgree() ? "" : " (judged otherwise)"));
    std::string title;
    // Each line is escaped by itself and the separator is added afterwards, because htmlText would
    // turn the ampersand of the line break's character reference into text. For the same reason
    // the finished title must not go through attribute().
    for (const std::string& line : lines) title += (title.empty() ? "" : "&#10;") + htmlText(line);
    return title;
}

// Writes everything up to the opening body tag and then the verdict on the whole package, the list
// of differences and the settings. The caller passes all_match, which picks the wording of both
// the title and the status badge.
void writeHead(Page& page, const Report& report, const std::vector<SubmissionResult>& results,
               bool all_match) {
    const Settings& settings = report.settings;
    // The policy has to allow inline styles: the style element below needs it, and so do the style
    // attributes that give the grid's bars their width.
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         // The browser itself keeps the page self-contained: no script runs and nothing loads.
         << "<meta http-equiv=\"Content-Security-Policy\" "
            "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
         << "<title>Package report: " << (all_match ? "as expected" : "NOT as expected")
         << "</title>\n<style>" << kStyle;
    for (const VerdictStyle& style : kVerdictStyles)
        page << "." << verdictClass(style.verdict) << " { background: " << style.background
             << "; color: " << style.text << "; }\n";
    page << "</style>\n</head>\n<body>\n<h1>Package report</h1>\n";
    // Both alternatives carry the quote and bracket that finish the span's opening tag, so the
    // class and the words are chosen together.
    page << "<p><span class=\"status "
         << (all_match ? "good\">as expected" : "bad\">NOT as expected") << "</span> "
         << std::to_string(results.size()) << " submissions, "
         << std::to_string(report.tests.size()) << " tests</p>\n";
    // The lines of all submissions are gathered before anything is written, so that the list
    // element appears only when it has at least one item.
    std::vector<std::string> differences;
    for (const SubmissionResult& result : results)
        for (const std::string& line : mismatches(result)) differences.push_back(line);
    if (!differences.empty()) {
        page << "<ul class=\"differences\">\n";
        for (const std::string& line : differences) page << "<li>" << htmlText(line) << "</li>\n";
        page << "</ul>\n";
    }
    page << "<h2>Settings</h2>\n<table class=\"rows settings\">\n";
    // Values are plain text here and are escaped in the loop below. A memory limit of zero means
    // that there is none. Otherwise the wording follows whether the memory_budget guarantee was
    // enforced, since the limit then covers all that a run holds and not just the address space of
    // each process.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"time limit", fixed(settings.time_limit, 3) + " s CPU per run"},
        {"memory limit", !settings.memory_limit_bytes ? "none"
                         : settings.enforced("memory_budget")
                             ? mib(settings.memory_limit_bytes) + " MiB for everything a run holds"
                             : mib(settings.memory_limit_bytes) + " MiB address space per process"},
        {"isolation",
         settings.isolation + (settings.control_groups ? ", each run's processes in a control group"
                                                       : ", no control groups")},
        {"guarantees", notEnforced(settings)},
        {"jobs", std::to_string(settings.jobs)},
        {"build time", fixed(settings.wall_seconds, 1) + " s"},
    };
    for (const auto& [name, value] : rows)
        page << "<tr><th>" << htmlText(name) << "</th><td>" << htmlText(value) << "</td></tr>\n";
    page << "</table>\n";
}

// Shows a part of the report that comes as JSON: an object as a table of names and values, a
// list of objects as a table with a column per name, a list of plain values on one line. Long
// lists are cut short on the page; report.json holds them whole. Fractions are the checks'
// seconds, shown to the millisecond as report.json rounds them.
void writeJson(Page& page, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: page << "-"; return;
    case Json::value_t::boolean: page << (value.get<bool>() ? "yes" : "no"); return;
    case Json::value_t::number_float: page << fixed(value.get<double>(), 3); return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: page << value.dump(); return;
    case Json::value_t::string: page << htmlText(value.get_ref<const std::string&>()); return;
    case Json::value_t::object:
        // An empty object would otherwise leave a table without rows on the page.
        if (value.empty()) {
            page << "-";
            return;
        }
        page << "<table class=\"rows json\">\n";
        for (const auto& [name, member] : value.items()) {
            page << "<tr><th>" << htmlText(spaced(name)) << "</th><td>";
            writeJson(page, member);
            page << "</td></tr>\n";
        }
        page << "</table>";
        return;
    case Json::value_t::array: break;
    default: page << htmlText(value.dump()); return;  // binary values: the report has none
    }
    // With 45 items, 40 are shown and the note reads "and 5 more in report.json". With 40 or fewer
    // the note stays empty, and both branches below then leave it out.
    const size_t shown = std::min<size_t>(value.size(), 40);
    const std::string more = value.size() > shown ? "and " + std::to_string(value.size() - shown) +
                                                        " more in report.json"
                                                  : "";
    // The empty list has to be handled first: any_of finds nothing in it, so it would fall through
    // to the table branch and give a table with an empty header. A single item that is not an
    // object sends the whole list to the one-line form, where any objects among the items are
    // still written as tables.
    if (value.empty()) {
        page << "none";
    } else if (std::any_of(value.begin(), value.end(),
                           [](const Json& item) { return !item.is_object(); })) {
        for (size_t i = 0; i < shown; ++i) {
            if (i) page << ", ";
            writeJson(page, value[i]);
        }
        if (!more.empty()) page << ", " << more;
    } else {
        // Columns are collected over all items, also those past the cut, in the order in which
        // their names first appear. Objects need not have the same members: {a, b} followed by {a,
        // c} gives the columns a, b and c.
        std::vector<std::string> columns;
        for (const Json& item : value)
            for (const auto& member : item.items())
                if (std::find(columns.begin(), columns.end(), member.key()) == columns.end())
                    columns.push_back(member.key());
        page << "<table class=\"rows json\">\n<tr>";
        for (const std::string& column : columns)
            page << "<th>" << htmlText(spaced(column)) << "</th>";
        page << "</tr>\n";
        for (size_t i = 0; i < shown; ++i) {
            page << "<tr>";
            for (const std::string& column : columns) {
                page << "<td>";
                // The list is const, and operator[] on a const object must not be asked for a name
                // it lacks, so contains() has to come first. An item without the member gets an
                // empty cell, which keeps the later cells under their headings.
                if (value[i].contains(column)) writeJson(page, value[i][column]);
                page << "</td>";
            }
            page << "</tr>\n";
        }
        page << "</table>";
        if (!more.empty()) page << "<p class=\"note\">" << more << "</p>";
    }
}

// The parts of the build beside the submissions (the package's checks, the exports): a row each
// with its state and what it checked, then its figures from report.json, folded away unless it
// failed or warns. A section's own title, status and summary, where its figures have them, name it
// best.
void writeSections(Page& page, const std::vector<ReportSection>& sections) {
    if (sections.empty()) return;
    // A section as the page shows it. The figures are a copy, since members are taken out of them
    // below and the report itself stays as it was. The pointer refers into the caller's list,
    // which outlives this vector.
    struct Shown {
        const ReportSection* section;
        std::string title, status, summary;
        Json figures;
    };
    std::vector<Shown> shown;
    for (const ReportSection& section : sections) {
        // Starts from the section's own fields, which the figures may replace in the loop that
        // follows.
        Shown s{&section, spaced(section.name), section.ok ? "ok" : "FAILED", section.summary,
                section.figures};
        for (auto [key, field] :
             {std::pair{"title", &s.title}, {"status", &s.status}, {"summary", &s.summary}}) {
            // Only a string can replace a field. A member of another type stays among the figures
            // and is shown with them, while one that was used is erased so that it does not appear
            // twice.
            if (!s.figures.is_object() || !s.figures.contains(key) || !s.figures[key].is_string())
                continue;
            *field = s.figures[key].get<std::string>();
            s.figures.erase(key);
        }
        // Figures may bring the status "ok" although the section failed, and the badge must not
        // say so. Another status of a failed section, such as a word of its own, is kept, as the
        // tone below marks the failure anyway.
        if (!section.ok && s.status == "ok") s.status = "FAILED";
        shown.push_back(std::move(s));
    }
    page << "<h2>Checks</h2>\n<table class=\"rows checks\">\n<tr><th>check</th><th>result</th>"
            "<th>what was checked</th></tr>\n";
    for (const Shown& s : shown) {
        // The section's ok flag goes before the status text. For a section that passed, "ok" and
        // "off" have tones of their own, and any other status counts as a warning.
        const char* tone = !s.section->ok      ? "bad"
                           : s.status == "ok"  ? "good"
                           : s.status == "off" ? "quiet"
                                               : "mild";
        page << "<tr" << attribute("data-section", s.section->name) << "><th>" << htmlText(s.title)
             << "</th><td><span class=\"badge " << tone << "\">" << htmlText(s.status)
             << "</span></td><td>" << htmlText(s.summary) << "</td></tr>\n";
    }
    page << "</table>\n";
    for (const Shown& s : shown) {
        // Sections whose figures were used up by the title, status and summary have nothing left
        // to unfold.
        if (s.figures.is_object() && s.figures.empty()) continue;
        // The block starts open unless the section passed with the status "ok" or "off", so
        // failures and warnings are visible without a click.
        page << "<details" << attribute("data-section", s.section->name)
             << (s.section->ok && (s.status == "ok" || s.status == "off") ? "" : " open")
             << "><summary>" << htmlText(s.title) << ": the figures</summary>\n";
        writeJson(page, s.figures);
        page << "\n</details>\n";
    }
}

// A row per submission with a column per group. The groups of a result and those of its
// expectation are read by the same index as the groups given here, so both must have at least as
// many entries, in the same order.
void writeSummary(Page& page, const std::vector<ProblemGroup>& groups,
                  const std::vector<SubmissionResult>& results) {
    page << "<h2>Submissions by test group</h2>\n<p class=\"note\">Each group: the verdicts of its "
            "tests and the slowest CPU time in seconds; a marked cell differs from the "
            "manifest. ejudge, CMS: the score through each export's own rules, which must equal "
            "the valuer's.</p>\n<table class=\"rows summary\">\n<tr><th>submission</th>";
    for (const ProblemGroup& group : groups)
        page << "<th>" << htmlText(groupTitle(group)) << "</th>";
    page << "<th class=\"num\">MiB</th><th class=\"num\">score</th><th class=\"num\">ejudge</th>"
            "<th class=\"num\">CMS</th><th>expected</th><th>result</th></tr>\n";
    for (const SubmissionResult& result : results) {
        page << "<tr" << attribute("data-submission", result.expected->name) << "><th>"
             << htmlText(result.expected->name) << "</th>";
        for (size_t g = 0; g < groups.size(); ++g) {
            const GroupResult& group = result.groups[g];
            page << "<td" << (group.matches ? "" : " class=\"mismatch\"") << ">"
                 << htmlText(verdictSetText(group.seen)) << " " << fixed(group.slowest, 3);
            // The expectation is spelled out only in a cell that differs from it; elsewhere it is
            // the same as what is already shown.
            if (!group.matches)
                page << "<small>expected " << htmlText(result.expected->groups[g].text())
                     << "</small>";
            page << "</td>";
        }
        // KiB are rounded up to MiB, so a peak of 1025 KiB shows as 2.
        page << "<td class=\"num\">" << std::to_string((result.peak_kib + 1023) / 1024)
             << "</td><td class=\"num" << (result.score_matches ? "" : " mismatch") << "\">"
             << std::to_string(result.score) << "</td>";
        // Wrapping the ejudge score in an optional lets both exports share one loop and one way of
        // writing a score. The mark comes from a single answer for the two, so when it is set both
        // cells carry it, and it does not tell which export differs.
        for (const std::optional<double>& score :
             {std::optional<double>(result.ejudge_score), result.cms_score})
            page << "<td class=\"num" << (result.exportsAgree() ? "" : " mismatch") << "\">"
                 << htmlText(exportScoreText(score)) << "</td>";
        page << "<td>" << htmlText(result.expected->scoreText()) << "</td><td"
             << (result.matches() ? ">ok" : " class=\"mismatch\">MISMATCH") << "</td></tr>\n";
    }
    page << "</table>\n";
}

// Draws the header from the groups but the cells from each submission's runs. Cells fall into
// columns by their order alone, so the runs must come one per test in the order of the header; a
// run left out would shift the later cells to the left.
void writeGrid(Page& page, const Settings& settings, const std::vector<ProblemGroup>& groups,
               const std::vector<SubmissionResult>& results,
               const std::map<int, const TestRecord*>& tests) {
    page << "<h2>Every run</h2>\n<p class=\"note key\">";
    for (const VerdictStyle& style : kVerdictStyles)
        page << "<span class=\"" << verdictClass(style.verdict) << "\">"
             << verdictName(style.verdict) << "</span>";
    page
        << "A row per submission, a column per test, grouped as the valuer scores them. The bar at "
           "the foot of a cell is the run's CPU time against the limit ("
        << fixed(settings.time_limit, 3)
        << " s); a dashed frame marks a run that an export judged otherwise; point at a cell "
           "for its time, memory, ending and messages.</p>\n"
           "<table class=\"grid\">\n<tr><th></th>";
    for (size_t g = 0; g < groups.size(); ++g) {
        const ProblemGroup& group = groups[g];
        // The span must equal the number of columns that the next header row writes for this
        // group, one for each test from first to last. A group of one test shows only its number,
        // because it has a single 25px column for it.
        page << "<th class=\"group start\" colspan=\"" << std::to_string(group.tests()) << "\""
             << attribute("title", "group " + std::to_string(g + 1) + " (" + group.name +
                                       "): " + groupTitle(group))
             << ">" << (group.last > group.first ? "group " : "") << std::to_string(g + 1)
             << "</th>";
    }
    page << "</tr>\n<tr><th></th>";
    for (const ProblemGroup& group : groups) {
        for (int test = group.first; test <= group.last; ++test) {
            // A column is written even when the test has no record; its hover text then gives just
            // the number.
            auto found = tests.find(test);
            std::string title = "test " + std::to_string(test);
            if (found != tests.end())
                title += ": " + found->second->size_label + " = " +
                         std::to_string(found->second->size) + ", " + found->second->source;
            page << "<th" << (test == group.first ? " class=\"start\"" : "")
                 << attribute("title", title) << ">" << std::to_string(test) << "</th>";
        }
    }
    page << "</tr>\n";
    for (const SubmissionResult& result : results) {
        const std::string& submission = result.expected->name;
        page << "<tr" << attribute("data-submission", submission) << "><th class=\"submission"
             << (result.matches() ? "" : " mismatch") << "\">" << htmlText(submission)
             << (result.matches() ? "" : " &#10007;") << "</th>";
        for (const RunRecord& run : result.runs) {
            // Gives the first cell of each group the same wide left border as its header, so the
            // groups stay apart all the way down the table.
            bool start = std::any_of(groups.begin(), groups.end(),
                                     [&](const ProblemGroup& g) { return g.first == run.test; });
            // A run judged TL fills the bar whatever CPU time was measured for it. Others show
            // their share: 0.5 s of a 2 s limit gives 25%, and the clamp below keeps a larger time
            // from spilling over into the next cell.
            double share = run.verdict == Verdict::TL ? 1 : run.cpu_seconds / settings.time_limit;
            auto found = tests.find(run.test);
            page << "<td class=\"" << verdictClass(run.verdict) << (start ? " start" : "")
                 << (run.exportsAgree() ? "" : " disagree") << "\" data-test=\""
                 << std::to_string(run.test) << "\" title=\""
                 << runTitle(submission, run, found == tests.end() ? nullptr : found->second,
                             settings.time_limit)
                 << "\">" << verdictName(run.verdict) << "<i style=\"width: "
                 << std::to_string(std::lround(std::clamp(share, 0.0, 1.0) * 100))
                 << "%\"></i></td>";
        }
        page << "</tr>\n";
    }
    page << "</table>\n";
}

// The outline of each marker shape around (0, 0): circle, square, triangle, diamond.
const char* const kShapes[] = {
    "M-4.5 0a4.5 4.5 0 1 0 9 0a4.5 4.5 0 1 0 -9 0z",
    "M-4.5 -4.5h9v9h-9z",
    "M0 -5.4L5 3.6L-5 3.6z",
    "M0 -5.8L5.8 0L0 5.8L-5.8 0z",
};
const int kShapeCount = sizeof kShapes / sizeof kShapes[0];

// The start of a path element: a marker of a submission's shape centred on (x, y), filled or
// hollow. The caller closes the element, with a title or without.
std::string marker(int shape, const std::string& x, const std::string& y, const char* colour,
                   bool hollow) {
    // The outline is drawn around the origin and moved into place, so the plot and the legend use
    // the same shapes. A hollow marker is filled with white, not left unfilled, so that the line
    // behind it does not show through.
    return std::string("<path transform=\"translate(") + x + " " + y + ")\" d=\"" + kShapes[shape] +
           "\" fill=\"" + (hollow ? "#ffffff" : colour) + "\" stroke=\"" + colour +
           "\" stroke-width=\"1.5\"";
}

// A decade's label: 1, 10, ... for counts; 0.001, 0.01, ... for seconds.
std::string decadeLabel(int exponent) {
    if (exponent >= 0)
        return std::to_string(static_cast<long long>(std::llround(std::pow(10, exponent))));
    // As many decimals as the exponent needs: -3 gives 0.001 with three decimals.
    return fixed(std::pow(10, exponent), -exponent);
}

// Coordinates in the plot, to a tenth of a pixel.
std::string num(double value) { return fixed(value, 1); }

// The plot's area and its log scales: n over whole decades, time from the decade below the
// fastest run to well above the limit, so that the runs that reached it sit on a line of their
// own. The legend beside the plot has a line per submission; the plot grows with it.
struct PlotScales {
    double width = 1200, height = 520, left = 64, right = 960, top = 16, bottom = 470;
    int n_low = 0, n_high = 1;
    double y_low = 0, y_high = 1;
    std::string size_label = "n";  // what the tests' sizes count, as the x axis names it

    // Maps n by its logarithm onto the width of the plot. With decades 0 to 3, n = 10 lies a third
    // of the way along: 64 + 896 / 3, about 362.7. Sizes below 1 have no place on a log scale and
    // are drawn at 1. The two decades must differ, or this divides by zero; plotScales sees to
    // that.
    double x(double n) const {
        return left + (std::log10(std::max(n, 1.0)) - n_low) / (n_high - n_low) * (right - left);
    }
    // SVG counts y downwards, so longer times get smaller values. The tiny floor keeps a time of
    // zero out of the logarithm, and the clamp puts times outside the scale on the nearest edge.
    // With y_low = -3 and y_high = log10(4), 2 s lies at about 53.9 and 0.001 s at 470.
    double y(double seconds) const {
        double v = std::clamp(std::log10(std::max(seconds, 1e-9)), y_low, y_high);
        return bottom - (v - y_low) / (y_high - y_low) * (bottom - top);
    }
};

PlotScales plotScales(double limit, const std::vector<SubmissionResult>& results,
                      const std::map<int, const TestRecord*>& tests) {
    PlotScales scales;
    // The legend takes 20 units a line, the same step as in writeKey, so the two must change
    // together. Up to 22 submissions fit the default height; the 23rd needs 20 + 460 + 50 = 530.
    const double legend = 20 + 20 * static_cast<double>(results.size());
    scales.height = std::max(520.0, legend + 50);
    scales.bottom = scales.height - 50;
    // Both start at the limit, so the scale contains the limit's line even when no run comes near
    // it.
    double fastest = limit, slowest = limit;
    bool any_n = false;
    for (const SubmissionResult& result : results) {
        for (const RunRecord& run : result.runs) {
            auto found = tests.find(run.test);
            if (found == tests.end()) continue;
            scales.size_label = found->second->size_label;
            // Uses the same lower bound of 1 as PlotScales::x, so that a test of size 0 lies
            // within the scale it is drawn on.
            double n = static_cast<double>(std::max(1L, found->second->size));
            int low = static_cast<int>(std::floor(std::log10(n)));
            int high = static_cast<int>(std::ceil(std::log10(n)));
            // The first run seen sets the range and later ones widen it. Sizes 50 and 2000 give
            // the decades 1 to 4, that is 10 to 10000.
            scales.n_low = any_n ? std::min(scales.n_low, low) : low;
            scales.n_high = any_n ? std::max(scales.n_high, high) : high;
            any_n = true;
            // A run that reached the limit is drawn at the limit, so its measured time must not
            // stretch the scale.
            if (run.verdict == Verdict::TL) continue;
            // A measured time of zero has no logarithm; such a run is left out here and ends up on
            // the bottom line.
            if (run.cpu_seconds > 0) fastest = std::min(fastest, run.cpu_seconds);
            slowest = std::max(slowest, run.cpu_seconds);
        }
    }
    // When all sizes are the same power of ten, both ends meet: sizes of 1000 give 3 and 3, which
    // becomes 3 to 4.
    if (scales.n_high <= scales.n_low) scales.n_high = scales.n_low + 1;
    // Doubling leaves room above the slowest run. For a limit of 2 s and no slower run the top is
    // 4 s, or about 0.6 as a logarithm.
    scales.y_high = std::log10(slowest * 2);
    // The bottom is the whole decade at or below the fastest run, lowered if needed to span two
    // decades, but not below 0.0001 s. With the top at 0.6, a fastest run of 0.03 s gives -2,
    // while one of 0.5 s gives about -1.4, so this end need not be a whole number.
    scales.y_low = std::max(-4.0, std::min(std::floor(std::log10(fastest)), scales.y_high - 2));
    return scales;
}

// The grid of decades with their labels, the frame, the axes' names and the limit's line.
void writeAxes(Page& page, const PlotScales& at, double limit) {
    for (int e = at.n_low; e <= at.n_high; ++e)
        page << "<line class=\"gridline\" x1=\"" << num(at.x(std::pow(10, e))) << "\" y1=\""
             << num(at.top) << "\" x2=\"" << num(at.x(std::pow(10, e))) << "\" y2=\""
             << num(at.bottom) << "\"/><text x=\"" << num(at.x(std::pow(10, e))) << "\" y=\""
             << num(at.bottom + 18) << "\" text-anchor=\"middle\">" << decadeLabel(e)
             << "</text>\n";
    // The ends of the time scale may lie between decades, and only whole ones get a line. From
    // -1.4 to 0.6 these are -1 and 0, labelled 0.1 and 1. Starting below y_low would draw a
    // clamped line on the frame with a label that does not belong there.
    for (int e = static_cast<int>(std::ceil(at.y_low)); e <= at.y_high; ++e)
        page << "<line class=\"gridline\" x1=\"" << num(at.left) << "\" y1=\""
             << num(at.y(std::pow(10, e))) << "\" x2=\"" << num(at.right) << "\" y2=\""
             << num(at.y(std::pow(10, e))) << "\"/><text x=\"" << num(at.left - 6) << "\" y=\""
             << num(at.y(std::pow(10, e)) + 4) << "\" text-anchor=\"end\">" << decadeLabel(e)
             << "</text>\n";
    page << "<rect class=\"frame\" x=\"" << num(at.left) << "\" y=\"" << num(at.top)
         << "\" width=\"" << num(at.right - at.left) << "\" height=\"" << num(at.bottom - at.top)
         << "\"/>\n"
         << "<text x=\"" << num((at.left + at.right) / 2) << "\" y=\"" << num(at.bottom + 40)
         << "\" text-anchor=\"middle\">" << htmlText(at.size_label)
         << " (the size of the test)</text>\n"
         << "<text transform=\"translate(16 " << num((at.top + at.bottom) / 2)
         << ") rotate(-90)\" text-anchor=\"middle\">CPU time (s)</text>\n"
         << "<line class=\"limit\" x1=\"" << num(at.left) << "\" y1=\"" << num(at.y(limit))
         << "\" x2=\"" << num(at.right) << "\" y2=\"" << num(at.y(limit)) << "\"/><text x=\""
         << num(at.right - 6) << "\" y=\"" << num(at.y(limit) - 6)
         << "\" text-anchor=\"end\">time limit " << fixed(limit, 3) << " s</text>\n";
}

// How the plot draws the s-th submission: its colour, marker shape and line.
struct SeriesStyle {
    const char* colour;
    int shape;
    const char* dashes;  // the attribute that dashes its lines, or ""
};

// The style depends only on the submission's position, so the series and its legend entry agree.
// For s = 9 it is the third colour, the square and dashed lines.
SeriesStyle seriesStyle(size_t s) {
    return {kSubmissionColours[s % kColourCount], static_cast<int>(s % kShapeCount),
            s >= static_cast<size_t>(kColourCount) ? " stroke-dasharray=\"6 3\"" : ""};
}

// A submission's runs: a point each, at the limit and hollow for those that reached it, and a line
// through its slowest run per n.
void writeSeries(Page& page, const PlotScales& at, const SubmissionResult& result,
                 const SeriesStyle& style, double limit,
                 const std::map<int, const TestRecord*>& tests) {
    const std::string& submission = result.expected->name;
    std::map<long, double> slowest_at;  // n -> the slowest run's time, at the limit for TL
    std::string points;
    for (const RunRecord& run : result.runs) {
        auto found = tests.find(run.test);
        // Without a record the test's size is unknown, so the run cannot be placed; plotScales
        // skips the same runs.
        if (found == tests.end()) continue;
        long n = found->second->size;
        bool reached = run.verdict == Verdict::TL;
        double seconds = reached ? limit : run.cpu_seconds;
        // Several tests can share one n, and the line follows the worst of them: runs of 0.2 and
        // 0.5 s at n = 1000 put it at 0.5. The map also keeps the sizes in ascending order, which
        // the line needs to go from left to right.
        slowest_at[n] = std::max(slowest_at.count(n) ? slowest_at[n] : 0.0, seconds);
        // Finishes the element that marker() left open with a hover title. The title gives the
        // measured CPU time even where the point itself is drawn at the limit.
        points +=
            marker(style.shape, num(at.x(n)), num(at.y(seconds)), style.colour, reached) +
            "><title>" +
            htmlText(submission + ", test " + std::to_string(run.test) + ": " + at.size_label +
                     " = " + std::to_string(n) + ", " + verdictName(run.verdict) + ", CPU " +
                     fixed(run.cpu_seconds, 3) + " s" + (reached ? " (reached the limit)" : "")) +
            "</title></path>\n";
    }
    page << "<g class=\"series\"" << attribute("data-submission", submission) << ">\n";
    // With a single size there is nothing to join, and only the points are drawn.
    if (slowest_at.size() > 1) {
        page << "<polyline fill=\"none\" stroke=\"" << style.colour << "\" stroke-width=\"1.5\""
             << style.dashes << " points=\"";
        for (const auto& [n, seconds] : slowest_at)
            page << num(at.x(n)) << "," << num(at.y(seconds)) << " ";
        page << "\"/>\n";
    }
    // SVG paints in document order, so the points were collected first and are written after the
    // line in order to lie on top of it.
    page << points << "</g>\n";
}

// The legend's line for the s-th submission, beside the plot.
void writeKey(Page& page, const PlotScales& at, size_t s, const std::string& submission,
              const SeriesStyle& style) {
    // The rows are 20 units apart from just below the top of the plot; plotScales makes the
    // picture tall enough for as many as there are submissions.
    const double y = at.top + 10 + 20 * static_cast<double>(s);
    const double x = at.right + 20;
    // A sample of the series' line, 28 units long, with its marker at the middle and the name to
    // the right. The marker is the filled one, as hollow is kept for runs that reached the limit.
    page << "<g class=\"key\"><line x1=\"" << num(x) << "\" y1=\"" << num(y) << "\" x2=\""
         << num(x + 28) << "\" y2=\"" << num(y) << "\" stroke=\"" << style.colour
         << "\" stroke-width=\"1.5\"" << style.dashes << "/>"
         << marker(style.shape, num(x + 14), num(y), style.colour, false) << "/><text x=\""
         << num(x + 36) << "\" y=\"" << num(y + 4) << "\">" << htmlText(submission)
         << "</text></g>\n";
}

// The scales are worked out once from all submissions and then passed to every part, so that axes,
// points and legend fit together. The axes are written before the series, which puts the points
// above the grid lines and the limit's line.
void writePlot(Page& page, const Settings& settings, const std::vector<SubmissionResult>& results,
               const std::map<int, const TestRecord*>& tests) {
    const double limit = settings.time_limit;
    const PlotScales at = plotScales(limit, results, tests);
    page << "<h2>CPU time against n</h2>\n<p class=\"note\">Every run is a point, and a line joins "
            "each submission's slowest run per n. On these log scales a method's power of n is the "
            "slope: n log n rises about one decade per decade of n, a quadratic method two, a "
            "cubic one three. Hollow markers on the dashed line are runs that reached the time "
            "limit; runs faster than "
         << decadeLabel(static_cast<int>(at.y_low)) << " s sit on the bottom line.</p>\n";
    // The view box has the same size as the picture, so one unit is one pixel until the style's
    // maximum width shrinks the plot to fit a narrow window.
    page << "<svg class=\"plot\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
         << num(at.width) << " " << num(at.height) << "\" width=\"" << num(at.width)
         << "\" height=\"" << num(at.height)
         << "\" role=\"img\" aria-label=\"CPU time against n per submission\">\n";
    writeAxes(page, at, limit);
    for (size_t s = 0; s < results.size(); ++s) {
        const SeriesStyle style = seriesStyle(s);
        writeSeries(page, at, results[s], style, limit, tests);
        writeKey(page, at, s, results[s].expected->name, style);
    }
    page << "</svg>\n";
}

void writeTests(Page& page, const std::vector<TestRecord>& tests) {
    page << "<h2>Tests</h2>\n<table class=\"rows tests\">\n<tr><th class=\"num\">test</th>"
            "<th>name</th><th>made by</th><th class=\"num\">size</th><th class=\"num\">bytes</th>"
            "</tr>\n";
    // A size that is itself counted in bytes is shown without its label, as a bare number.
    for (const TestRecord& test : tests)
        page << "<tr><td class=\"num\">" << std::to_string(test.number) << "</td><td>"
             << htmlText(test.name) << "</td><td>" << htmlText(test.source)
             << "</td><td class=\"num\">"
             << htmlText(test.size_label == "bytes" ? "" : test.size_label + " = ")
             << std::to_string(test.size) << "</td><td class=\"num\">" << std::to_string(test.bytes)
             << "</td></tr>\n";
    page << "</table>\n";
}

}  // namespace

// Makes text fit for both element content and quoted attribute values, hence the escaping of both
// kinds of quotes. It must be applied once only: a second pass would show "&amp;" where "&" is
// meant.
std::string htmlText(const std::string& text) {
    std::string escaped;
    // The unsigned type matters for bytes from 0x80 up: as negative values they would be widened
    // when printed and would not come out as two hex digits.
    for (unsigned char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default:
            // Control characters and all bytes outside ASCII become visible escapes, so the result
            // is plain ASCII on one line. A newline turns into \x0a, and a two-byte UTF-8 letter
            // into two escapes such as \xc3\xa9.
            if (c < 0x20 || c >= 0x7f) {
                // The escape takes four characters and the closing zero, so eight bytes are
                // enough.
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                escaped += hex;
            } else {
                escaped += static_cast<char>(c);
            }
        }
    }
    return escaped;
}

std::string formatHtml(const Report& report) {
    // Looks up tests by number for the grid and the plot. The pointers refer into report.tests, so
    // they hold only while the report is left unchanged, as it is during this call. If two tests
    // had the same number, the later one would be used.
    std::map<int, const TestRecord*> tests;
    for (const TestRecord& test : report.tests) tests[test.number] = &test;
    Page page;
    // Has to come first, since it opens the document and defines the styles the later parts use.
    // The other parts follow in reading order and do not depend on one another.
    writeHead(page, report, report.submissions, report.asExpected());
    writeSections(page, report.sections);
    writeSummary(page, report.groups, report.submissions);
    writeGrid(page, report.settings, report.groups, report.submissions, tests);
    writePlot(page, report.settings, report.submissions, tests);
    writeTests(page, report.tests);
    page << "</body>\n</html>\n";
    return page.html;
}

}  // namespace package_build
