// A one-page PDF of plain text, enough for a problem statement: the standard Helvetica and
// Courier fonts, which every reader has, so nothing is embedded.
#pragma once

#include <string>
#include <vector>

#include "tools/core/error.h"

namespace package_export {

struct PdfLine {
    enum Style { title, heading, paragraph, code };
    Style style;
    std::string text;  // printable ASCII; paragraphs are wrapped to the page width
};

struct PdfError : package_build::Error {
    using package_build::Error::Error;
};

// An A4 page with the lines from the top; an empty paragraph is a gap of half a line. Throws
// PdfError when a byte is not printable ASCII, when a title, heading or code line is wider than
// the page, or when the lines do not fit on one page.
std::string onePagePdf(const std::vector<PdfLine>& lines);

}  // namespace package_export
