#include "tools/exports/statement.h"

#include <sstream>

#include "tools/exports/cms.h"

namespace package_export {

std::vector<PdfLine> statementLines(const std::string& source,
                                    const std::map<std::string, std::vector<PdfLine>>& blocks) {
    std::vector<PdfLine> lines;
    std::string paragraph;
    auto endParagraph = [&] {
        if (!paragraph.empty()) lines.push_back({PdfLine::paragraph, paragraph});
        paragraph.clear();
    };
    std::istringstream in(source);
    bool first = true;
    for (std::string line; std::getline(in, line); first = false) {
        if (first) {
            lines.push_back({PdfLine::title, line});
        } else if (line.rfind("## ", 0) == 0) {
            endParagraph();
            lines.push_back({PdfLine::heading, line.substr(3)});
        } else if (line.rfind("    ", 0) == 0) {
            endParagraph();
            lines.push_back({PdfLine::code, line.substr(4)});
        } else if (line.size() > 2 && line.front() == '{' && line.back() == '}') {
            endParagraph();
            auto block = blocks.find(line.substr(1, line.size() - 2));
            if (block == blocks.end())
                throw ExportError("statement: nothing to put in place of " + line);
            lines.insert(lines.end(), block->second.begin(), block->second.end());
        } else if (line.empty()) {
            endParagraph();
            lines.push_back({PdfLine::paragraph, ""});
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    }
    endParagraph();
    return lines;
}

std::vector<PdfLine> scoringLines(const TestSet& tests) {
    std::vector<PdfLine> lines;
    for (size_t g = 0; g < tests.groups.size(); ++g) {
        const TestGroup& group = tests.groups[g];
        std::string text = group.first == group.last ? "Test " + std::to_string(group.first)
                                                     : "Tests " + std::to_string(group.first) +
                                                           "-" + std::to_string(group.last);
        if (group.mode == allOrNothing) {
            text += group.score == 0
                        ? ": no points"
                        : ": " + std::to_string(group.score) + " points when all of them pass";
        } else {
            text += ": " + std::to_string(group.testValue(group.first)) + " points";
            for (uint32_t t = group.first + 1; t <= group.last; ++t)
                if (group.testValue(t) != group.testValue(t - 1))
                    text += " (" + std::to_string(group.testValue(t)) + " from test " +
                            std::to_string(t) + " on)";
            text += " for each test that passes";
        }
        if (tests.gated[g] != 0 && !tests.gateEnabled)
            text += ", never counted";
        else if (tests.gated[g] != 0 && tests.gateThreshold > 0)
            text += ", counted only once the other tests have earned " +
                    std::to_string(tests.gateThreshold) + " points";
        lines.push_back({PdfLine::paragraph, text + "."});
    }
    return lines;
}

std::vector<PdfLine> codeLines(const std::string& bytes) {
    std::vector<PdfLine> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back({PdfLine::code, line});
    }
    return lines;
}

}  // namespace package_export
