// The package report as one web page for a person: the settings and whether everything is as
// expected, the submissions by test group, a grid of every run, CPU time against n for every
// submission, and the tests. One self-contained file: inline CSS and SVG, no script and nothing
// loaded from elsewhere, so that it opens from the file system in any browser.
#pragma once

#include <string>
#include <vector>

#include "tools/report/report.h"

namespace package_build {

// The whole page, from the same report as report.json.
std::string formatHtml(const Report& report);

// Text for an element or a quoted attribute: the markup characters as references, and every byte
// outside printable ASCII as \xNN, since messages quote bytes of submissions' files that need not
// be UTF-8 and a control character would be invisible.
std::string htmlText(const std::string& text);

}  // namespace package_build
