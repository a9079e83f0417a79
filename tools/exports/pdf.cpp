/*
 * Lays out styled lines of text on a single A4 page and returns the finished PDF file as a string
 * of bytes. Each line gets a font by its style, paragraphs are broken into rows by measured width,
 * and each row becomes one text-drawing operation in the page's content stream while a baseline
 * position moves down the page. Only when the content is complete are the PDF objects written
 * around it, because the stream's length and the cross-reference table's byte offsets depend on
 * the exact sizes of what comes before. Any line that cannot be shown ends the work with PdfError,
 * so no partial page is returned.
 */
#include "tools/exports/pdf.h"

#include <cstdio>

namespace package_export {
namespace {

constexpr double kPageWidth = 595, kPageHeight = 842, kMargin = 56;

// Advance widths of Helvetica for the bytes 32..126, in thousandths of the font size.
constexpr int kHelvetica[95] = {278,  278, 355, 556, 556, 889, 667, 222,
                                333,  333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
                                556,  556, 556, 556, 556, 556, 556, 556,
                                556,  556, 278, 278, 584, 584, 584, 556,  // 0-9:;<=>?
                                1015, 667, 667, 722, 722, 667, 611, 778,
                                722,  278, 500, 667, 556, 833, 722, 778,  // @A-O
                                667,  778, 722, 667, 611, 722, 667, 944,
                                667,  667, 611, 278, 278, 278, 469, 556,  // P-Z[\]^_
                                222,  556, 556, 500, 556, 556, 278, 556,
                                556,  222, 222, 500, 222, 833, 556, 556,  // `a-o
                                556,  556, 333, 500, 278, 556, 500, 722,
                                500,  500, 500, 334, 260, 334, 584};  // p-z{|}~

// The page's fonts, by their resource names F1, F2 and F3.
enum class Face { regular, bold, mono };
// Indexed by the value of Face, so the order must match the enum, and the names must match the
// /Font dictionary in the page object.
const char* const kResource[] = {"F1", "F2", "F3"};

// Sizes and distances are in points; leading is the step down to each row's baseline, and
// space_before is added once, ahead of a line's first row.
struct Font {
    Face face;
    double size, leading, space_before;
};

Font fontOf(PdfLine::Style style) {
    switch (style) {
    case PdfLine::title: return {Face::bold, 17, 24, 0};
    case PdfLine::heading: return {Face::bold, 11.5, 17, 6};
    case PdfLine::code: return {Face::mono, 9.5, 12, 0};
    case PdfLine::paragraph: break;
    }
    return {Face::regular, 10.5, 14, 0};
}

// Every byte must lie in 32..126, since c - 32 indexes the table unchecked; onePagePdf refuses
// other bytes before it measures.
double width(const std::string& text, const Font& font) {
    double thousandths = 0;
    for (char c : text) thousandths += font.face == Face::mono ? 600 : kHelvetica[c - 32];
    // Helvetica-Bold is at most a tenth wider than the regular face.
    if (font.face == Face::bold) thousandths *= 1.1;
    // For example, "AB" in the regular face at 10.5 gives (667 + 667) * 10.5 / 1000, about 14
    // points.
    return thousandths * font.size / 1000;
}

// Greedy word wrap; a word wider than the page stays alone on its line and is refused later.
std::vector<std::string> wrap(const std::string& text, const Font& font, double room) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flushWord = [&] {
        // Runs of spaces, and spaces at either end, give empty words and so collapse; a text of
        // spaces alone yields no rows.
        if (word.empty()) return;
        std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && width(longer, font) > room) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ')
            flushWord();
        else
            word += c;
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A bare parenthesis or backslash would be read as PDF string syntax, so a(b) is written
        // as a\(b\).
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::string onePagePdf(const std::vector<PdfLine>& lines) {
    const double room = kPageWidth - 2 * kMargin;
    std::string content;
    // PDF's y axis points up from the bottom edge, so the layout starts at 842 - 56 = 786 and
    // subtracts; a title's baseline comes first at 762.
    double y = kPageHeight - kMargin;
    for (const PdfLine& line : lines) {
        for (char c : line.text)
            if (c < 32 || c > 126)
                throw PdfError("the statement holds a byte that is not printable ASCII");
        const Font font = fontOf(line.style);
        if (line.style == PdfLine::paragraph && line.text.empty()) {
            y -= font.leading / 2;
            continue;
        }
        std::vector<std::string> rows = line.style == PdfLine::paragraph
                                            ? wrap(line.text, font, room)
                                            : std::vector<std::string>{line.text};
        y -= font.space_before;
        for (const std::string& row : rows) {
            if (width(row, font) > room) throw PdfError("too wide for the page: " + row);
            y -= font.leading;
            if (y < kMargin) throw PdfError("the statement does not fit on one page");
            content += "BT /" + std::string(kResource[int(font.face)]) + " " + number(font.size) +
                       " Tf " + number(kMargin) + " " + number(y) + " Td (" + escaped(row) +
                       ") Tj ET\n";
        }
    }

    // Position gives the object number: element i is written as object i + 1, and references such
    // as "7 0 R" rely on that order.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R "
        "/F2 5 0 R /F3 6 0 R >> >> /Contents 7 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    // A comment of bytes above 127 right after the header marks the file as binary.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so that the offset points at its "N 0 obj" line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        // Each entry must be exactly 20 bytes, the space before the newline included, because
        // readers find entries by multiplication.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace package_export
