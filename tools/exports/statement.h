// The problem statement of the exports, a page of text: problem/statement.txt with the
// facts that the package build knows filled in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/exports/pdf.h"
#include "tools/problem/problem.h"

namespace package_export {

// Statement source: the first line is the title, "## " starts a heading, a line indented by
// four blanks is code, an empty line ends a paragraph and other lines run together into one.
// A line "{name}" is replaced by the lines of blocks[name]; ExportError when there is none.
std::vector<PdfLine> statementLines(const std::string& source,
                                    const std::map<std::string, std::vector<PdfLine>>& blocks);

// One text line per group: its tests, its points and when they count.
std::vector<PdfLine> scoringLines(const std::vector<package_build::ProblemGroup>& groups);

// A file's lines as code, without their line ends (CR LF or LF).
std::vector<PdfLine> codeLines(const std::string& bytes);

}  // namespace package_export
