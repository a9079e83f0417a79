// The report page read back as a browser reads it, failing where the reading is in doubt, and the
// check that the page shows what report.json holds.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace report_page {

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An element of the page with its attributes and children; text is a child named "#text".
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;  // values with references decoded
    std::string text;                               // a text node's decoded text
    std::vector<Element> children;

    std::string attribute(const std::string& key) const;  // empty when absent
    std::string textContent() const;                      // all text below, in order
    std::vector<const Element*> childrenNamed(const std::string& child) const;
    // Every element below this one (not itself) for which match holds, in document order.
    std::vector<const Element*> find(const std::function<bool(const Element&)>& match) const;
    // The elements below with that name whose class attribute lists cls (any class when empty).
    std::vector<const Element*> find(const std::string& element, const std::string& cls = "") const;
};

// Whether the element's class attribute lists cls.
bool hasClass(const Element& element, const std::string& cls);

// Parses a page with libxml2's HTML parser, which mends a faulty page as a browser does. Throws
// ParseError for anything it had to mend (a bare '&', an end tag out of order, an attribute given
// twice or cut short, bytes that are not UTF-8), for an element still open at the end, and for a
// page that does not start with <!DOCTYPE html>. The result is the document, an element named
// "#document".
Element parseHtml(const std::string& page);

// A string of report.json as the bytes it stands for: each character below 256 is one byte, as
// the report writes every byte outside ASCII.
std::string bytesOf(const std::string& text);

// Checks, with GoogleTest assertions, that the page's parts stand one after another in its body
// and that it shows every solver and every run of the JSON report with the same verdicts, times,
// memory, endings, messages, scores and tests.
void expectPageMatchesJson(const std::string& page, const std::string& json);

}  // namespace report_page
