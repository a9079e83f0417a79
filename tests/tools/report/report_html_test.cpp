#include "tools/report/report_html.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>

#include "tests/common/harness.h"
#include "runner/limited_run.h"
#include "tests/tools/report/report_page.h"
#include "tests/tools/report/sample_report.h"
#include "tests/tools/segments_problem.h"

using namespace package_build;
using runner::Limits;
using runner::Redirects;
using runner::runLimited;
using runner::RunOutcome;

namespace {

TEST(HtmlText, MarkupAndBytesOutsidePrintableAscii) {
    struct Case {
        std::string text;
        const char* html;
    };
    const Case cases[] = {
        {"plain text 1-2", "plain text 1-2"},
        {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
        {"say \"x\" it's", "say &quot;x&quot; it&#39;s"},
        {std::string("\x01\t\n\x7f\xff\0z", 7), "\\x01\\x09\\x0a\\x7f\\xff\\x00z"},
    };
    for (const Case& c : cases) EXPECT_EQ(htmlText(c.text), c.html);
}

TEST(HtmlReader, RejectsPagesABrowserWouldHaveToMend) {
    const char* const pages[] = {
        "<!DOCTYPE html><p title=\"a\"b\">x</p>",           // a quote that ends the value early
        "<!DOCTYPE html><p title=\"a\" title=\"b\">x</p>",  // an attribute given twice
        "<!DOCTYPE html><p>fish & chips</p>",               // a bare ampersand
        "<!DOCTYPE html><table><td>x</tr></table>",         // closed out of order
        "<!DOCTYPE html><div><p>x</p>",                     // never closed
        "<!DOCTYPE html><p>\xff</p>",                       // bytes that are not UTF-8
        "<p>x</p>",                                         // no doctype
    };
    for (const char* page : pages)
        EXPECT_THROW(report_page::parseHtml(page), report_page::ParseError) << page;
    report_page::Element document = report_page::parseHtml(
        "<!DOCTYPE html><html><body><p title=\"a&#10;&quot;b&#x2717;\">x&lt;<br>y</p>"
        "<details open><summary>s</summary></details><svg><path d=\"M0 0\"><title>t</title>"
        "</path></svg></body></html>\n");
    auto paragraphs = document.find("p");
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(paragraphs[0]->attribute("title"), "a\n\"b\xe2\x9c\x97");
    EXPECT_EQ(paragraphs[0]->textContent(), "x<y");
    // Elements of HTML 5 are read as any other, a value-less attribute as an empty one.
    ASSERT_EQ(document.find("details").size(), 1u);
    EXPECT_EQ(document.find("details")[0]->attributes.count("open"), 1u);
    ASSERT_EQ(document.find("path").size(), 1u);
    EXPECT_EQ(document.find("path")[0]->attribute("d"), "M0 0");
    EXPECT_EQ(document.find("path")[0]->textContent(), "t");
}

// Three solvers on the 35 tests: one as expected; one with every verdict and every way a run
// can end, whose messages carry markup, quotes and bytes outside ASCII; and one that differs
// from the manifest in a group and in its score. Two further parts of the build, one passed and
// one failed, whose figures have markup in their texts.
class ReportPage : public ::testing::Test {
protected:
    void SetUp() override {
        report.groups = segments_problem::groups();
        report.settings.time_limit = 2;
        report.settings.memory_limit_bytes = 64 << 20;
        report.settings.jobs = 3;
        report.settings.isolation = "sandbox";
        report.settings.control_groups = true;
        report.settings.wall_seconds = 4.5;
        report.tests = sample_report::tests([](int test) {
            return test <= 11 ? 3 * test : test <= 27 ? 5000 : 100000;
        });
        sample_report::Runs sample(manifest.submissions.size(), 0.0005);
        std::vector<std::vector<RunRecord>>& runs = sample.of;
        sample.set(1, 5, Verdict::WA, 0.003, 0, 0,
                   "wrong answer: segment 2 is \"3\" & <b>not</b> minimal");
        sample.set(1, 12, Verdict::RE, 0.25, 1, 0,
                   "exit code 1: </td></tr><script>alert('x')</script>");
        const char odd[] = "wrong output format: \x01\tbyte \xff";
        sample.set(1, 13, Verdict::PE, 0.4, 0, 0, std::string(odd, sizeof odd - 1));
        sample.endEveryWay(1, 2.01);
        Json many = Json::array();
        for (int i = 1; i <= 45; ++i) many.push_back(i);
        report.sections = {
            {"time_margins",
             true,
             "slowest accepted run 0.520 s <= 1/3 of the limit",
             {{"slowest_accepted", 0.52},
              {"bounds", {1, 100000}},
              {"runs",
               {{{"solver", "solve_orders"}, {"test", 20}},
                {{"solver", "solve_<x>"}, {"cpu", 0.41}}}},
              {"seeds", many},
              {"none", Json::array()},
              {"stopped", false}}},
            {"invalid_tests",
             false,
             "1 of 40 invalid tests accepted & not rejected",
             {{"problems",
               {{{"what", "lone_cr.dat accepted"}, {"reproduce", "validator < 'lone cr.dat'"}}}}}},
            {"stress",
             true,
             "check  stress  warning 1  the terminal's line",
             {{"title", "stress <tests>"},
              {"status", "warning"},
              {"summary", "2 seeds & 1 warning"},
              {"warnings", {{{"what", "slow"}, {"reproduce", "generator 2 1 0 0 7"}}}}}},
            {"nothing", true, "no figures", Json::object()},
        };
        // Exports that agree for the first solver, none for the second, and runs that ejudge
        // and CMS judge otherwise for the third.
        const package_export::ExportJudgement agreed{
            package_export::ejudgeOK, 1, false, "Output is correct", false, std::nullopt, ""};
        for (RunRecord& run : runs[0]) run.exported = agreed;
        for (RunRecord& run : runs[2]) run.exported = agreed;
        runs[2][3].exported = package_export::ExportJudgement{package_export::ejudgeWrongAnswer,
                                                              0,
                                                              false,
                                                              "Output isn't <b>correct</b>",
                                                              false,
                                                              std::nullopt,
                                                              ""};
        runs[2][4].exported->cms_failed = true;
        runs[2][4].exported->cms_message = "";
        report.submissions = sample.results(manifest, {100, 0, 100});
        report.submissions[0].ejudge_score = 100;
        report.submissions[0].cms_score = 100;
        report.submissions[2].ejudge_score = 95;
        report.submissions[2].cms_score = 97.5;
    }

    Manifest manifest = segments_problem::manifest(
        "solver group1 group2 group3 group4 score\n"
        "solve_good  OK OK    OK+RE?    OK 100\n"
        "solve_mixed OK OK+WA OK+RE+PE  TL 0\n"
        "solve_off   OK OK    OK        TL 60\n");
    Report report;
};

TEST_F(ReportPage, ShowsEverySolverAndRunAsTheJsonReportHasThem) {
    ASSERT_TRUE(report.submissions[0].matches());
    ASSERT_TRUE(report.submissions[1].matches());
    ASSERT_FALSE(report.submissions[2].matches());
    const std::string page = formatHtml(report);
    report_page::expectPageMatchesJson(page, formatJson(report));

    // Each difference from the manifest is listed at the top, as the terminal lists it.
    std::vector<std::string> listed;
    const report_page::Element document = report_page::parseHtml(page);
    for (const report_page::Element* item : document.find("li"))
        listed.push_back(item->textContent());
    EXPECT_EQ(listed, mismatches(report.submissions[2]));

    // Runs that an export judged otherwise are framed and say so; their solver's export scores
    // are marked, and those of a solver whose exports agree are not.
    for (const report_page::Element* row : document.find("tr")) {
        if (row->attribute("data-submission").empty()) continue;
        const std::string solver = row->attribute("data-submission");
        auto cells = row->childrenNamed("td");
        if (cells.size() == 35) {
            for (size_t r = 0; r < cells.size(); ++r) {
                bool otherwise = solver == "solve_off" && (r == 3 || r == 4);
                std::string title = cells[r]->attribute("title");
                EXPECT_EQ(report_page::hasClass(*cells[r], "disagree"), otherwise) << solver << r;
                EXPECT_EQ(
                    title.size() > 18 && title.substr(title.size() - 18) == "(judged otherwise)",
                    otherwise)
                    << title;
            }
        } else {
            bool marked = solver == "solve_off";
            EXPECT_EQ(report_page::hasClass(*cells[6], "mismatch"), marked) << solver;
            EXPECT_EQ(report_page::hasClass(*cells[7], "mismatch"), marked) << solver;
        }
    }

    // The parts beside the solvers: a row each with its state and summary (its own where its
    // figures name them), then the figures, open where a part failed or warns, long lists cut.
    std::vector<std::vector<std::string>> rows;
    for (const report_page::Element* row : document.find("tr")) {
        if (row->attribute("data-section").empty()) continue;
        rows.push_back({row->attribute("data-section")});
        for (const report_page::Element& cell : row->children)
            if (cell.name == "th" || cell.name == "td") rows.back().push_back(cell.textContent());
    }
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"time_margins", "time margins", "ok",
                         "slowest accepted run 0.520 s <= 1/3 of the limit"},
                        {"invalid_tests", "invalid tests", "FAILED",
                         "1 of 40 invalid tests accepted & not rejected"},
                        {"stress", "stress <tests>", "warning", "2 seeds & 1 warning"},
                        {"nothing", "nothing", "ok", "no figures"}}));
    std::map<std::string, std::pair<std::string, bool>> figures;  // section -> text, open
    for (const report_page::Element* details : document.find("details"))
        figures[details->attribute("data-section")] = {details->textContent(),
                                                       details->attributes.count("open") > 0};
    ASSERT_EQ(figures.size(), 3u);
    const std::vector<std::pair<std::string, std::vector<const char*>>> shown = {
        {"time_margins",
         {"slowest accepted0.520", "bounds1, 100000", "solve_orders20", "solve_<x>0.410", "1, 2, 3",
          "40, and 5 more in report.json", "nonenone", "stoppedno"}},
        {"invalid_tests", {"whatreproduce", "lone_cr.dat acceptedvalidator < 'lone cr.dat'"}},
        {"stress", {"slowgenerator 2 1 0 0 7"}},
    };
    for (const auto& [section, parts] : shown)
        for (const char* part : parts)
            EXPECT_NE(figures[section].first.find(part), std::string::npos)
                << part << " in " << figures[section].first;
    EXPECT_EQ(figures["stress"].first.find("status"), std::string::npos);
    EXPECT_FALSE(figures["time_margins"].second);
    EXPECT_TRUE(figures["invalid_tests"].second);
    EXPECT_TRUE(figures["stress"].second);

    // A page where all is as expected says so, and lists nothing.
    report.sections.erase(report.sections.begin() + 1);
    report.submissions.pop_back();
    const std::string good = formatHtml(report);
    report_page::expectPageMatchesJson(good, formatJson(report));
    EXPECT_TRUE(report_page::parseHtml(good).find("li").empty());
}

// The browser that renders the page: $CHROMIUM when set, otherwise chromium on PATH.
std::string findChromium() {
    if (const char* set = std::getenv("CHROMIUM"); set && *set) return set;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string candidate = dirs.substr(start, end - start) + "/chromium";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

struct Browser {
    RunOutcome outcome;
    std::string out, err;
};

// Opens the page in headless Chromium with a fresh profile and no network services, with
// extra (what to write: --screenshot=..., --dump-dom).
Browser openInChromium(const std::string& chromium, const std::string& page_path,
                       const std::string& extra) {
    const std::string dir = harness::makeTempDir();
    std::vector<std::string> argv = {chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + dir + "/profile",
                                     "--enable-logging=stderr",
                                     "--v=0",
                                     "--hide-scrollbars",
                                     "--window-size=1280,2400",
                                     extra,
                                     "file://" + page_path};
    // Chromium's own sandbox cannot start as root; only then does the test go without it.
    if (geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
    Redirects streams;
    streams.keep_bytes = SIZE_MAX;
    Limits limits;
    limits.wall_seconds = 120;
    Browser browser;
    browser.outcome = runLimited(argv, dir, streams, limits);
    browser.out = browser.outcome.out;
    browser.err = browser.outcome.err;
    return browser;
}

TEST_F(ReportPage, LoadsInABrowserWithoutErrorsAndIsSeen) {
    const std::string chromium = findChromium();
    // Missing, the browser would leave the page unseen; that must fail, never pass quietly.
    ASSERT_FALSE(chromium.empty())
        << "no chromium on PATH and CHROMIUM not set: install Debian's chromium package "
           "(.ci/run does) or set CHROMIUM to the browser's path";
    const std::string dir = harness::makeTempDir();
    const std::string page_path = dir + "/report.html", shot = dir + "/shot.png";
    const std::string page = formatHtml(report);
    harness::writeFile(page_path, page);

    Browser drawn = openInChromium(chromium, page_path, "--screenshot=" + shot);
    ASSERT_TRUE(drawn.outcome.endedWell()) << drawn.outcome.error << drawn.err;
    // The page runs nothing, so any console line is an error: a blocked load, a refused script.
    EXPECT_EQ(drawn.err.find(":CONSOLE"), std::string::npos) << drawn.err;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    EXPECT_EQ(image.width, 1280u);
    size_t inked = 0;
    std::set<uint32_t> colours;
    for (size_t p = 0; p + 2 < pixels.size(); p += 3) {
        uint32_t colour = pixels[p] << 16 | pixels[p + 1] << 8 | pixels[p + 2];
        colours.insert(colour);
        if (colour != 0xffffff) ++inked;
    }
    // Not blank: text, the coloured grid and the plot cover a good part of the window.
    EXPECT_GT(inked, pixels.size() / 3 / 20);
    EXPECT_GT(colours.size(), 20u);

    // The browser's own reading of the page holds the same content.
    Browser dom = openInChromium(chromium, page_path, "--dump-dom");
    ASSERT_TRUE(dom.outcome.endedWell()) << dom.outcome.error << dom.err;
    report_page::expectPageMatchesJson(dom.out, formatJson(report));
}

}  // namespace
