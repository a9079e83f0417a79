/*
 * Reads an HTML report page into a tree of Element values and checks it, with GoogleTest
 * assertions, against the JSON report it belongs to. parseHtml feeds the page to libxml2, turns
 * what the parser complains of into a ParseError and copies the library's tree, so the result
 * needs nothing of libxml2. expectPageMatchesJson parses both texts, finds the page's parts by
 * tag, class and data attribute, and compares their text with strings that the small formatting
 * helpers rebuild from the JSON. The searches return pointers into the parsed tree, which has to
 * stay alive and unchanged while they are used.
 */
#include "tests/tools/report/report_page.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "tools/report/report.h"

namespace report_page {
namespace {

using package_build::fixed;
using package_build::Json;

// Every error of libxml2's HTML parser fails the page, except an element of HTML 5 that the
// HTML 4 it knows lacks (svg, details, summary...).
void collectError(void* errors, xmlErrorPtr error) {
    if (error->code == XML_HTML_UNKNOWN_TAG) return;
    // libxml2 ends its messages with a line feed and the pointer may be null; the text goes into a
    // one-line exception message, so both are handled before it is stored.
    std::string message = error->message ? error->message : "";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The untyped pointer is the vector parseHtml registers with the handler, so the type in this
    // cast and the one there have to change together.
    static_cast<std::vector<std::string>*>(errors)->push_back(
        "line " + std::to_string(error->line) + ": " + message);
}

// Building a std::string from a null pointer is undefined, and libxml2 gives null for an attribute
// without a value, so null becomes the empty string.
std::string textOf(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// The loop walks a node and its following siblings, the recursion goes down, so the depth of calls
// equals the nesting of the page.
void appendChildren(Element& parent, const xmlNode* node) {
    for (; node; node = node->next) {
        Element child;
        if (node->type == XML_ELEMENT_NODE) {
            child.name = textOf(node->name);
            for (const xmlAttr* attribute = node->properties; attribute;
                 attribute = attribute->next) {
                // The call joins the pieces of the value, references replaced, into a string newly
                // allocated for the caller. It is copied into the map first and then freed with
                // libxml2's own function.
                xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
                child.attributes[textOf(attribute->name)] = textOf(value);
                xmlFree(value);
            }
            appendChildren(child, node->children);
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            child.name = "#text";
            child.text = textOf(node->content);
        } else {
            // Skipping the push_back keeps nameless, empty children out of the tree, which would
            // otherwise stand among the real ones.
            continue;  // the doctype, comments
        }
        parent.children.push_back(std::move(child));
    }
}

// The element below root with that name and data-submission attribute; fails the test when absent.
const Element* solverElement(const Element& root, const std::string& name,
                             const std::string& solver) {
    auto found = root.find([&](const Element& e) {
        return e.name == name && e.attribute("data-submission") == solver;
    });
    // An ASSERT cannot be used in a function that returns a value, so a wrong count is recorded
    // here and the caller tests for null. With duplicates the test has failed too, but the first
    // one is still compared.
    EXPECT_EQ(found.size(), 1u) << "<" << name << " data-submission=\"" << solver << "\">";
    return found.empty() ? nullptr : found[0];
}

// Text as the page shows it: bytes outside printable ASCII as \xNN.
std::string visible(const std::string& bytes) {
    std::string text;
    // The unsigned type matters: a negative char would be widened to an int and printed as
    // ffffffe9 instead of e9.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            text += static_cast<char>(c);
        } else {
            // Four characters and the terminator are needed. The byte 0xe9 becomes \xe9 and a line
            // feed becomes \x0a, while a backslash is printable and stays single.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

// A line feed at the end adds no empty last line, and empty text gives an empty vector, so a
// caller has to check before it takes back().
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Whole MiB, rounded up: 1035 KiB gives 2058 / 1024 = 2, exactly 1024 KiB gives 1, and 0 stays 0.
std::string mib(const Json& kib) { return std::to_string((kib.get<long>() + 1023) / 1024); }

// A string of report.json as the page shows it.
std::string shown(const Json& text) { return visible(bytesOf(text.get<std::string>())); }

// Seconds as the page shows them.
std::string seconds(const Json& value) { return fixed(value.get<double>(), 3); }

}  // namespace

// An absent attribute and an empty one look the same here; where presence itself matters, look
// into attributes, as the check for src and href does.
std::string Element::attribute(const std::string& key) const {
    auto found = attributes.find(key);
    return found == attributes.end() ? "" : found->second;
}

std::string Element::textContent() const {
    std::string all = text;
    for (const Element& child : children) all += child.textContent();
    return all;
}

// Looks at direct children only, unlike find. The pointers refer into children and end with any
// change to that vector.
std::vector<const Element*> Element::childrenNamed(const std::string& child) const {
    std::vector<const Element*> found;
    for (const Element& element : children)
        if (element.name == child) found.push_back(&element);
    return found;
}

// A match is added before the matches below it, which gives document order. The search also goes
// on inside a match, so nested matches are all reported, and the outline check in
// expectPageMatchesJson depends on that.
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

Element parseHtml(const std::string& page) {
    // A page without it is laid out in quirks mode.
    const size_t start = page.find_first_not_of(" \t\r\n");
    // 15 is the length of the expected text. White space before it is skipped, but the case has to
    // agree, and a blank page is refused as well.
    if (start == std::string::npos || page.compare(start, 15, "<!DOCTYPE html>") != 0)
        throw ParseError("no <!DOCTYPE html> at the start");
    std::vector<std::string> errors;
    // The handler is a setting of libxml2 rather than of this one parser. It is installed before
    // the parser is made, so that complaints from the first byte on are collected.
    xmlSetStructuredErrorFunc(&errors, collectError);
    // A push parser is used because it can be stopped between the last byte and the end of input,
    // where the open elements are still known. The encoding is given, so it is not guessed from
    // the page.
    const std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> parser(
        htmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8),
        htmlFreeParserCtxt);
    if (!parser) throw ParseError("libxml2 made no HTML parser");
    htmlCtxtUseOptions(parser.get(), HTML_PARSE_NONET);
    // The final 0 keeps the input open. The size is passed as an int, so the page has to be
    // smaller than 2 GiB.
    htmlParseChunk(parser.get(), page.data(), static_cast<int>(page.size()), 0);
    // What is still open once the whole page is read: ending the input would close it silently.
    std::string open;
    // nameTab is the parser's stack of open element names and nameNr its height, so the names come
    // outermost first.
    for (int i = 0; i < parser->nameNr; ++i) open += " <" + textOf(parser->nameTab[i]) + ">";
    // The empty chunk with 1 ends the document; complaints about the end still reach errors,
    // because the handler is still installed.
    htmlParseChunk(parser.get(), nullptr, 0, 1);
    // Freeing the parser context does not free the document, so the document gets an owner of its
    // own, and the context's pointer is cleared to leave just that one.
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(parser->myDoc, xmlFreeDoc);
    parser->myDoc = nullptr;
    // Comes before the throws below, since the handler holds a pointer to the local errors.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!open.empty()) throw ParseError("never closed:" + open);
    if (!errors.empty()) throw ParseError(errors.front());
    if (!doc) throw ParseError("no document");
    Element document;
    document.name = "#document";
    appendChildren(document, doc->children);
    return document;
}

// A character from 0x80 to 0xff is two bytes in UTF-8, the first of them 0xc2 or 0xc3. Its low two
// bits and the low six of the next byte make the value: c3 a9 gives 0xc0 | 0x29 = 0xe9. Other
// bytes, and a lead byte at the very end, are copied as they are.
std::string bytesOf(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if ((c == 0xc2 || c == 0xc3) && i + 1 < text.size()) {
            // The increment inside the expression steps over the second byte, which the loop would
            // otherwise copy as well.
            bytes += static_cast<char>((c & 0x03) << 6 | (text[++i] & 0x3f));
        } else {
            bytes += static_cast<char>(c);
        }
    }
    return bytes;
}

// Compares whole names between white space, so "grid" is not found in "grid-wide". An empty cls
// matches nothing here, which is why find treats it apart.
bool hasClass(const Element& element, const std::string& cls) {
    std::istringstream classes(element.attribute("class"));
    for (std::string one; classes >> one;)
        if (one == cls) return true;
    return false;
}

// ASSERT checks guard the indexing that follows them and leave the whole function, later solvers
// included; EXPECT checks record a failure and go on. Exceptions from either parser, or from a
// member missing in the JSON, are passed to the caller.
void expectPageMatchesJson(const std::string& page, const std::string& json_text) {
    const Element document = parseHtml(page);
    const Json json = Json::parse(json_text);

    // Self-contained: nothing to run, nothing fetched.
    EXPECT_TRUE(document.find("script").empty());
    EXPECT_TRUE(document.find("link").empty());
    EXPECT_TRUE(document
                    .find([](const Element& e) {
                        // Counts the attribute instead of reading it, so an empty src or href
                        // fails too.
                        return e.attributes.count("src") || e.attributes.count("href");
                    })
                    .empty());

    // The page's parts follow one another in the body: an element left open would take in the
    // parts after it, which the parser closes silently as a browser does.
    const auto bodies = document.find("body");
    ASSERT_EQ(bodies.size(), 1u);
    auto part = [](const Element& e) {
        return e.name == "h2" || e.name == "details" || e.name == "svg" ||
               (e.name == "table" && !hasClass(e, "json"));
    };
    std::vector<std::string> outline;  // every part, and where it stands
    for (const Element* found : bodies[0]->find(part)) outline.push_back(found->name);
    std::vector<std::string> in_body;
    for (const Element& child : bodies[0]->children)
        if (part(child)) in_body.push_back(child.name);
    // The outline takes parts at any depth, in_body only the body's direct children. An h2 inside
    // a details gives "details, h2" against "details", and the two differ.
    EXPECT_EQ(in_body, outline);
    EXPECT_GE(std::count(outline.begin(), outline.end(), "h2"), 5);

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
    // A setting that the page lacks reads as an empty string through the map's operator[], so it
    // fails the comparison rather than the program.
    EXPECT_EQ(settings["time limit"], limit + " s CPU per run");
    EXPECT_EQ(settings["jobs"], json.at("jobs").dump());
    EXPECT_EQ(settings["isolation"],
              shown(json.at("isolation")) + (json.at("control_groups").get<bool>()
                                                 ? ", each run's processes in a control group"
                                                 : ", no control groups"));
    // The pointers refer into json, and the keys are the numbers as text, the form in which the
    // runs name their tests.
    std::map<std::string, const Json*> tests;  // test number -> its entry
    auto test_rows = document.find("table", "tests");
    ASSERT_EQ(test_rows.size(), 1u);
    std::vector<std::vector<std::string>> rows;
    for (const Element* row : test_rows[0]->find("tr")) {
        std::vector<std::string> cells;
        for (const Element* cell : row->childrenNamed("td")) cells.push_back(cell->textContent());
        // A row without td cells, such as a heading made of th, is left out, so the index into
        // rows equals the index into the JSON tests.
        if (!cells.empty()) rows.push_back(cells);
    }
    const Json& json_tests = json.at("tests");
    ASSERT_EQ(rows.size(), json_tests.size());
    for (size_t t = 0; t < rows.size(); ++t) {
        const Json& test = json_tests.at(t);
        tests[test.at("test").dump()] = &test;
        // A size counted in bytes is shown bare, any other with its name: size_of "n" and size 5
        // give "n = 5".
        const std::string label = test.at("size_of").get<std::string>();
        EXPECT_EQ(rows[t],
                  (std::vector<std::string>{
                      test.at("test").dump(), shown(test.at("name")), shown(test.at("source")),
                      (label == "bytes" ? "" : label + " = ") + test.at("size").dump(),
                      test.at("bytes").dump()}));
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
    // Kept as text and compared as text with the points' y below, so the page has to write both in
    // the same form.
    const std::string limit_y = limit_lines[0]->attribute("y1");
    std::string legend;
    // The line feed after each entry lets the search below match up to an entry's end: "solve" is
    // not found in an entry "solve_good".
    for (const Element* key : plots[0]->find("g", "key")) legend += key->textContent() + "\n";

    for (const Json& solver : json.at("submissions")) {
        const std::string name = shown(solver.at("submission"));
        SCOPED_TRACE(name);
        EXPECT_NE(legend.find(name + "\n"), std::string::npos) << "legend: " << legend;

        // The row of the table by groups: verdicts and slowest time per group, then memory,
        // score, expected score and result.
        const Element* summary = solverElement(*summaries[0], "tr", name);
        // A missing row has already failed inside solverElement; going on still lets the grid and
        // the plot be checked.
        if (summary) {
            auto cells = summary->childrenNamed("td");
            const Json& groups = solver.at("groups");
            // The six cells after the groups are peak memory, the score, the two export scores,
            // the expected score and the result.
            ASSERT_EQ(cells.size(), groups.size() + 6);
            for (size_t g = 0; g < groups.size(); ++g) {
                std::string text = shown(groups.at(g).at("verdicts")) + " " +
                                   seconds(groups.at(g).at("slowest_seconds"));
                bool group_ok = groups.at(g).at("as_expected").get<bool>();
                // No space goes before "expected", because textContent puts nothing between
                // neighbouring elements.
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
        // The key is the point's title up to its first colon, as in "solve_good, test 3", so a
        // solver's name must hold no colon. A point without a title lands under the empty key and
        // is caught by the count at the end.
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
            // The tests table may list fewer tests than the solver ran; the title then omits the
            // size.
            const bool known = tests.count(test) > 0;
            // After these three verdicts the message is shown as the checker's, after others as
            // the run's.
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
                // Only the beginning is compared, which leaves room for the note. The line is then
                // removed, so that the remaining five can be compared exactly.
                EXPECT_EQ(title.back().substr(0, exported.size()), exported);
                title.pop_back();
            }
            // In the ending line a signal goes before an exit code: signal 9 with exit code -1
            // reads "signal 9", and -1 without a signal reads "no exit status".
            EXPECT_EQ(title,
                      (std::vector<std::string>{
                          name + ", test " + test +
                              (known ? " (" + tests[test]->at("size_of").get<std::string>() +
                                           " = " + tests[test]->at("size").dump() + ")"
                                     : ""),
                          verdict + ": CPU " + cpu + " s of " + limit + " s",
                          "peak memory " + run.at("peak_kib").dump() + " KiB",
                          signal != "0"       ? "signal " + signal
                          : exit_code != "-1" ? "exit code " + exit_code
                                              : "no exit status",
                          (checked ? "checker: " : "run: ") + (message.empty() ? "-" : message)}));

            // Its point, at the limit when the run reached it.
            const std::string key = name + ", test " + test;
            if (!known) {
                // Uses count because operator[] would insert the key and so change the size
                // compared after the loop.
                EXPECT_EQ(markers.count(key), 0u);
                continue;
            }
            ++plotted;
            ASSERT_EQ(markers.count(key), 1u) << key;
            const Element& point = *markers[key];
            EXPECT_NE(point.textContent().find(verdict + ", CPU " + cpu + " s"), std::string::npos)
                << point.textContent();
            // Takes y from between the first space and the closing bracket: "translate(12 34)"
            // gives "34".
            std::string transform = point.attribute("transform");
            std::string y = transform.substr(transform.find(' ') + 1);
            y = y.substr(0, y.find(')'));
            if (verdict == "TL") {
                EXPECT_EQ(y, limit_y) << transform;
            }
            // Compares two truth values, so a white point means TL and nothing else, in both
            // directions.
            EXPECT_EQ(point.attribute("fill") == "#ffffff", verdict == "TL");
        }
        // Each known run has claimed one point, so a larger map means a point that belongs to no
        // run.
        EXPECT_EQ(markers.size(), plotted);
    }
}

}  // namespace report_page
