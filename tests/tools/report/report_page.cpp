#include "tests/tools/report/report_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "tools/report/report.h"

namespace report_page {
namespace {

using package_build::fixed;
using package_build::Json;

const std::set<std::string> kVoidElements = {"meta", "br", "hr", "img", "input", "link"};

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

class HtmlReader {
public:
    explicit HtmlReader(const std::string& page) : page_(page) {}

    Element read() {
        Element document;
        document.name = "#document";
        skipSpace();
        if (page_.compare(at_, 15, "<!DOCTYPE html>") != 0) fail("no <!DOCTYPE html>");
        at_ += 15;
        std::vector<Element*> open = {&document};
        while (at_ < page_.size()) {
            if (page_.compare(at_, 4, "<!--") == 0) {
                size_t end = page_.find("-->", at_);
                if (end == std::string::npos) fail("unclosed comment");
                at_ = end + 3;
            } else if (page_.compare(at_, 2, "</") == 0) {
                at_ += 2;
                std::string name = readName();
                expect('>');
                if (open.size() == 1 || open.back()->name != name)
                    fail("</" + name + "> closes <" + open.back()->name + ">");
                open.pop_back();
            } else if (page_[at_] == '<') {
                ++at_;
                Element element;
                element.name = readName();
                bool closed = readAttributes(element);
                open.back()->children.push_back(std::move(element));
                Element* added = &open.back()->children.back();
                if (added->name == "style" || added->name == "script") {
                    size_t end = page_.find("</" + added->name, at_);
                    if (end == std::string::npos) fail("unclosed <" + added->name + ">");
                    addText(*added, page_.substr(at_, end - at_));
                    at_ = end;
                    open.push_back(added);
                } else if (!closed && !kVoidElements.count(added->name)) {
                    open.push_back(added);
                }
            } else {
                size_t end = std::min(page_.find('<', at_), page_.size());
                addText(*open.back(), decode(page_.substr(at_, end - at_)));
                at_ = end;
            }
        }
        if (open.size() != 1) fail("<" + open.back()->name + "> is never closed");
        return document;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError("page offset " + std::to_string(at_) + ": " + what);
    }

    void skipSpace() {
        while (at_ < page_.size() && std::isspace(static_cast<unsigned char>(page_[at_]))) ++at_;
    }

    void expect(char c) {
        if (at_ >= page_.size() || page_[at_] != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }

    std::string readName() {
        size_t start = at_;
        while (at_ < page_.size() && isNameChar(page_[at_])) ++at_;
        if (at_ == start) fail("expected a name");
        return page_.substr(start, at_ - start);
    }

    // Reads up to the end of a start tag; true when it ends in "/>".
    bool readAttributes(Element& element) {
        for (;;) {
            skipSpace();
            if (page_.compare(at_, 2, "/>") == 0) {
                at_ += 2;
                return true;
            }
            if (at_ < page_.size() && page_[at_] == '>') {
                ++at_;
                return false;
            }
            std::string key = readName();
            std::string value;
            if (at_ < page_.size() && page_[at_] == '=') {
                ++at_;
                expect('"');
                size_t end = page_.find('"', at_);
                if (end == std::string::npos) fail("unclosed attribute value");
                value = decode(page_.substr(at_, end - at_));
                at_ = end + 1;
            }
            if (!element.attributes.emplace(key, value).second) fail("attribute " + key + " twice");
        }
    }

    std::string decode(const std::string& raw) const {
        std::string text;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') fail("'<' inside a value");
            if (raw[i] != '&') {
                text += raw[i];
                continue;
            }
            size_t end = raw.find(';', i);
            if (end == std::string::npos) fail("'&' that starts no reference");
            std::string name = raw.substr(i + 1, end - i - 1);
            static const std::map<std::string, char> named = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            if (named.count(name)) {
                text += named.at(name);
            } else if (name.size() > 1 && name[0] == '#') {
                bool hex = name[1] == 'x';
                char* stop = nullptr;
                unsigned long code =
                    std::strtoul(name.c_str() + (hex ? 2 : 1), &stop, hex ? 16 : 10);
                if (*stop != '\0' || code == 0 || code > 0x10ffff)
                    fail("bad reference &" + name + ";");
                appendUtf8(text, code);
            } else {
                fail("unknown reference &" + name + ";");
            }
            i = end;
        }
        return text;
    }

    static void addText(Element& parent, const std::string& text) {
        Element node;
        node.name = "#text";
        node.text = text;
        parent.children.push_back(std::move(node));
    }

    const std::string& page_;
    size_t at_ = 0;
};

// The element below root with that name and data-solver attribute; fails the test when absent.
const Element* solverElement(const Element& root, const std::string& name,
                             const std::string& solver) {
    auto found = root.find(
        [&](const Element& e) { return e.name == name && e.attribute("data-solver") == solver; });
    EXPECT_EQ(found.size(), 1u) << "<" << name << " data-solver=\"" << solver << "\">";
    return found.empty() ? nullptr : found[0];
}

// Text as the page shows it: bytes outside printable ASCII as \xNN.
std::string visible(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string mib(const Json& kib) { return std::to_string((kib.get<long>() + 1023) / 1024); }

// A string of report.json as the page shows it.
std::string shown(const Json& text) { return visible(bytesOf(text.get<std::string>())); }

// Seconds as the page shows them.
std::string seconds(const Json& value) { return fixed(value.get<double>(), 3); }

}  // namespace

std::string Element::attribute(const std::string& key) const {
    auto found = attributes.find(key);
    return found == attributes.end() ? "" : found->second;
}

std::string Element::textContent() const {
    std::string all = text;
    for (const Element& child : children) all += child.textContent();
    return all;
}

std::vector<const Element*> Element::childrenNamed(const std::string& child) const {
    std::vector<const Element*> found;
    for (const Element& element : children)
        if (element.name == child) found.push_back(&element);
    return found;
}

std::vector<const Element*> Element::find(const std::function<bool(const Element&)>& match) const {
    std::vector<const Element*> found;
    for (const Element& child : children) {
        if (match(child)) found.push_back(&child);
        for (const Element* below : child.find(match)) found.push_back(below);
    }
    return found;
}

std::vector<const Element*> Element::find(const std::string& element,
                                          const std::string& cls) const {
    return find(
        [&](const Element& e) { return e.name == element && (cls.empty() || hasClass(e, cls)); });
}

Element parseHtml(const std::string& page) { return HtmlReader(page).read(); }

std::string bytesOf(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if ((c == 0xc2 || c == 0xc3) && i + 1 < text.size()) {
            bytes += static_cast<char>((c & 0x03) << 6 | (text[++i] & 0x3f));
        } else {
            bytes += static_cast<char>(c);
        }
    }
    return bytes;
}

bool hasClass(const Element& element, const std::string& cls) {
    std::istringstream classes(element.attribute("class"));
    for (std::string one; classes >> one;)
        if (one == cls) return true;
    return false;
}

void expectPageMatchesJson(const std::string& page, const std::string& json_text) {
    const Element document = parseHtml(page);
    const Json json = Json::parse(json_text);

    // Self-contained: nothing to run, nothing fetched.
    EXPECT_TRUE(document.find("script").empty());
    EXPECT_TRUE(document.find("link").empty());
    EXPECT_TRUE(document
                    .find([](const Element& e) {
                        return e.attributes.count("src") || e.attributes.count("href");
                    })
                    .empty());

    const bool as_expected = json.at("as_expected").get<bool>();
    auto status = document.find("span", "status");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0]->textContent(), as_expected ? "as expected" : "NOT as expected");

    const std::string limit = seconds(json.at("time_limit_seconds"));
    std::map<std::string, std::string> settings;  // the settings table: name -> value
    auto settings_tables = document.find("table", "settings");
    ASSERT_EQ(settings_tables.size(), 1u);
    for (const Element* row : settings_tables[0]->find("tr"))
        if (row->childrenNamed("th").size() == 1 && row->childrenNamed("td").size() == 1)
            settings[row->childrenNamed("th")[0]->textContent()] =
                row->childrenNamed("td")[0]->textContent();
    EXPECT_EQ(settings["time limit"], limit + " s CPU per run");
    EXPECT_EQ(settings["jobs"], json.at("jobs").dump());
    EXPECT_EQ(settings["isolation"],
              shown(json.at("isolation")) + (json.at("control_groups").get<bool>()
                                                 ? ", each run's processes in a control group"
                                                 : ", no control groups"));
    std::map<std::string, const Json*> tests;  // test number -> its entry
    auto test_rows = document.find("table", "tests");
    ASSERT_EQ(test_rows.size(), 1u);
    std::vector<std::vector<std::string>> rows;
    for (const Element* row : test_rows[0]->find("tr")) {
        std::vector<std::string> cells;
        for (const Element* cell : row->childrenNamed("td")) cells.push_back(cell->textContent());
        if (!cells.empty()) rows.push_back(cells);
    }
    const Json& json_tests = json.at("tests");
    ASSERT_EQ(rows.size(), json_tests.size());
    for (size_t t = 0; t < rows.size(); ++t) {
        const Json& test = json_tests.at(t);
        tests[test.at("test").dump()] = &test;
        EXPECT_EQ(rows[t],
                  (std::vector<std::string>{test.at("test").dump(), shown(test.at("source")),
                                            test.at("segments").dump(), test.at("bytes").dump()}));
    }

    // Every part shown beside the solvers is one of report.json.
    for (const Element* section : document.find("div", "section"))
        EXPECT_TRUE(json.contains(section->attribute("data-section")))
            << section->attribute("data-section");

    auto summaries = document.find("table", "summary");
    auto grids = document.find("table", "grid");
    auto plots = document.find("svg", "plot");
    ASSERT_EQ(summaries.size(), 1u);
    ASSERT_EQ(grids.size(), 1u);
    ASSERT_EQ(plots.size(), 1u);
    auto limit_lines = plots[0]->find("line", "limit");
    ASSERT_EQ(limit_lines.size(), 1u);
    const std::string limit_y = limit_lines[0]->attribute("y1");
    std::string legend;
    for (const Element* key : plots[0]->find("g", "key")) legend += key->textContent() + "\n";

    for (const Json& solver : json.at("solvers")) {
        const std::string name = shown(solver.at("solver"));
        SCOPED_TRACE(name);
        EXPECT_NE(legend.find(name + "\n"), std::string::npos) << "legend: " << legend;

        // The row of the table by groups: verdicts and slowest time per group, then memory,
        // score, expected score and result.
        const Element* summary = solverElement(*summaries[0], "tr", name);
        if (summary) {
            auto cells = summary->childrenNamed("td");
            const Json& groups = solver.at("groups");
            ASSERT_EQ(cells.size(), groups.size() + 6);
            for (size_t g = 0; g < groups.size(); ++g) {
                std::string text = shown(groups.at(g).at("verdicts")) + " " +
                                   seconds(groups.at(g).at("slowest_seconds"));
                bool group_ok = groups.at(g).at("as_expected").get<bool>();
                if (!group_ok) text += "expected " + shown(groups.at(g).at("expected"));
                EXPECT_EQ(cells[g]->textContent(), text);
                EXPECT_EQ(hasClass(*cells[g], "mismatch"), !group_ok);
            }
            std::vector<std::string> texts;
            for (size_t c = groups.size(); c < cells.size(); ++c)
                texts.push_back(cells[c]->textContent());
            // Whole points as integers, others with two decimals, "-" for none.
            auto score = [&](const char* key) {
                const Json& value = solver.at(key);
                return value.is_null()             ? "-"
                       : value.is_number_integer() ? value.dump()
                                                   : fixed(value.get<double>(), 2);
            };
            EXPECT_EQ(texts, (std::vector<std::string>{
                                 mib(solver.at("peak_kib")), solver.at("score").dump(),
                                 score("ejudge_score"), score("cms_score"),
                                 shown(solver.at("expected_score")),
                                 solver.at("as_expected").get<bool>() ? "ok" : "MISMATCH"}));
        }

        // The grid: a cell per run with its verdict and all its figures on hover.
        const Element* row = solverElement(*grids[0], "tr", name);
        const Element* series = solverElement(*plots[0], "g", name);
        if (!row || !series) continue;
        auto cells = row->childrenNamed("td");
        const Json& runs = solver.at("runs");
        ASSERT_EQ(cells.size(), runs.size());
        std::map<std::string, const Element*> markers;  // "test N" -> its point in the plot
        for (const Element* point : series->childrenNamed("path")) {
            std::string title =
                point->find("title").empty() ? "" : point->find("title")[0]->textContent();
            markers[title.substr(0, title.find(':'))] = point;
        }
        size_t plotted = 0;
        for (size_t r = 0; r < cells.size(); ++r) {
            const Json& run = runs.at(r);
            const std::string verdict = shown(run.at("verdict")), test = run.at("test").dump();
            const std::string cpu = seconds(run.at("cpu_seconds"));
            SCOPED_TRACE("test " + test);
            EXPECT_EQ(cells[r]->textContent(), verdict);
            EXPECT_EQ(cells[r]->attribute("data-test"), test);
            EXPECT_TRUE(hasClass(*cells[r], "v-" + verdict));
            const bool known = tests.count(test) > 0;
            const bool checked = verdict == "OK" || verdict == "WA" || verdict == "PE";
            const std::string signal = run.at("signal").dump(),
                              exit_code = run.at("exit_code").dump();
            const std::string message = shown(run.at("message"));
            std::vector<std::string> title = lines(cells[r]->attribute("title"));
            if (run.contains("ejudge_status")) {
                // The exports' judgement last, with a note where it differs from the verdict.
                const Json& cms = run.at("cms_outcome");
                const std::string cms_message = shown(run.at("cms_message"));
                const std::string exported = "exports: ejudge status " +
                                             run.at("ejudge_status").dump() + ", CMS " +
                                             (cms.is_null() ? "failed" : seconds(cms)) +
                                             (cms_message.empty() ? "" : ": " + cms_message);
                ASSERT_FALSE(title.empty());
                EXPECT_EQ(title.back().substr(0, exported.size()), exported);
                title.pop_back();
            }
            EXPECT_EQ(title,
                      (std::vector<std::string>{
                          name + ", test " + test +
                              (known ? " (n = " + tests[test]->at("segments").dump() + ")" : ""),
                          verdict + ": CPU " + cpu + " s of " + limit + " s",
                          "peak memory " + run.at("peak_kib").dump() + " KiB",
                          signal != "0"       ? "signal " + signal
                          : exit_code != "-1" ? "exit code " + exit_code
                                              : "no exit status",
                          (checked ? "checker: " : "run: ") + (message.empty() ? "-" : message)}));

            // Its point, at the limit when the run reached it.
            const std::string key = name + ", test " + test;
            if (!known) {
                EXPECT_EQ(markers.count(key), 0u);
                continue;
            }
            ++plotted;
            ASSERT_EQ(markers.count(key), 1u) << key;
            const Element& point = *markers[key];
            EXPECT_NE(point.textContent().find(verdict + ", CPU " + cpu + " s"), std::string::npos)
                << point.textContent();
            std::string transform = point.attribute("transform");
            std::string y = transform.substr(transform.find(' ') + 1);
            y = y.substr(0, y.find(')'));
            if (verdict == "TL") {
                EXPECT_EQ(y, limit_y) << transform;
            }
            EXPECT_EQ(point.attribute("fill") == "#ffffff", verdict == "TL");
        }
        EXPECT_EQ(markers.size(), plotted);
    }
}

}  // namespace report_page
