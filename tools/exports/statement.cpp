/*
 * Turns text and problem data into lists of PdfLine, the lines of an exported page. The source is
 * read in one pass: running text gathers in a buffer until a line of another kind ends it, and a
 * named line is replaced by ready lines from a map. The scoring and code functions return lists of
 * the same type as that map's values, so their results can serve as blocks.
 */
#include "tools/exports/statement.h"

#include <sstream>

#include "tools/exports/cms.h"

namespace package_export {

std::vector<PdfLine> statementLines(const std::string& source,
                                    const std::map<std::string, std::vector<PdfLine>>& blocks) {
    std::vector<PdfLine> lines;
    std::string paragraph;
    // Runs before a line of another kind is added, or the gathered text would come out after that
    // line. An empty buffer adds nothing, so two headings in a row get no paragraph between them.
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
            // The block goes in as it is and is not parsed again: a block line that starts with
            // "## " does not become a heading.
            lines.insert(lines.end(), block->second.begin(), block->second.end());
        } else if (line.empty()) {
            endParagraph();
            lines.push_back({PdfLine::paragraph, ""});
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    }
    // Text at the end of the source has no empty line after it to end it.
    endParagraph();
    return lines;
}

std::vector<PdfLine> scoringLines(const std::vector<package_build::ProblemGroup>& groups) {
    using package_build::ProblemGroup;
    // The groups that count without a condition and are worth points: a group that requires all
    // of them is counted "once the other tests have earned" their points.
    std::vector<size_t> open_groups;
    int open_points = 0;
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].require_pass.empty() && groups[g].points > 0) {
            open_groups.push_back(g);
            open_points += groups[g].points;
        }
    std::vector<PdfLine> lines;
    for (const ProblemGroup& group : groups) {
        std::string text = group.first == group.last ? "Test " + std::to_string(group.first)
                                                     : "Tests " + std::to_string(group.first) +
                                                           "-" + std::to_string(group.last);
        // Where points are counted by test, the share is a division: 30 points and 6 tests read as
        // 5 points for each test.
        if (group.scoring == ProblemGroup::Scoring::all)
            text += group.points == 0
                        ? ": no points"
                        : ": " + std::to_string(group.points) + " points when all of them pass";
        else
            text += ": " + std::to_string(group.points / group.tests()) +
                    " points for each test that passes";
        // The lists are compared in order, and open_groups ascends: with open groups 0 and 1, a
        // requirement of {0, 1} gets the short wording and {1, 0} the list of groups below.
        if (!group.require_pass.empty() && group.require_pass == open_groups) {
            text += ", counted only once the other tests have earned " +
                    std::to_string(open_points) + " points";
        } else if (!group.require_pass.empty()) {
            text += ", counted only once every test of ";
            for (size_t r = 0; r < group.require_pass.size(); ++r)
                text += std::string(r == 0                               ? ""
                                    : r + 1 == group.require_pass.size() ? " and "
                                                                         : ", ") +
                        package_build::groupTitle(groups[group.require_pass[r]]);
            text += " passes";
        }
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
