/*
 * Turns one verdict per test into a score by groups, and converts the groups to and from a
 * line-based text. Scoring walks the groups once in order and keeps which ones passed, so a
 * requirement has to name an earlier group. The parser accepts only text that keeps that order,
 * leaves no gaps between test ranges and adds up to 100 points.
 */
#include "tools/problem/scoring.h"

#include <sstream>

namespace package_build {

int scoreByGroups(const std::vector<ProblemGroup>& groups, const std::vector<Verdict>& verdicts) {
    std::vector<bool> passed(groups.size());
    int score = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const ProblemGroup& group = groups[g];
        int passed_tests = 0;
        for (int test = group.first; test <= group.last; ++test)
            passed_tests += verdicts.at(test - 1) == Verdict::OK;
        // Recorded before the requirements are looked at, so a group that is itself closed can
        // still open others when all its tests pass.
        passed[g] = passed_tests == group.tests();
        bool open = true;
        for (size_t required : group.require_pass) open = open && passed[required];
        if (!open) continue;
        // With each, 30 points over 3 tests and 2 passed give 30 / 3 * 2 = 20. Parsed groups
        // divide evenly, so dividing first loses nothing.
        if (group.scoring == ProblemGroup::Scoring::all)
            score += passed[g] ? group.points : 0;
        else
            score += group.points / group.tests() * passed_tests;
    }
    return score;
}

std::string groupsFileText(const std::vector<ProblemGroup>& groups) {
    std::string text;
    for (const ProblemGroup& group : groups) {
        text += std::to_string(group.first) + " " + std::to_string(group.last) + " " +
                std::to_string(group.points) +
                (group.scoring == ProblemGroup::Scoring::all ? " all" : " each");
        for (size_t required : group.require_pass) text += " " + std::to_string(required + 1);
        text += "\n";
    }
    return text;
}

std::optional<std::vector<ProblemGroup>> parseGroupsFile(const std::string& text) {
    std::vector<ProblemGroup> groups;
    std::istringstream lines(text);
    int next = 1, points = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        ProblemGroup group;
        std::string scoring;
        if (!(words >> group.first >> group.last >> group.points >> scoring)) return std::nullopt;
        // After a group ending at test 3, the next has to start at 4.
        if (group.first != next || group.last < group.first || group.points < 0)
            return std::nullopt;
        if (scoring != "all" && scoring != "each") return std::nullopt;
        group.scoring = scoring == "all" ? ProblemGroup::Scoring::all : ProblemGroup::Scoring::each;
        if (group.scoring == ProblemGroup::Scoring::each && group.points % group.tests() != 0)
            return std::nullopt;
        for (size_t required; words >> required;) {
            // groups holds only the earlier ones here, so a group can require neither itself nor a
            // later one.
            if (required < 1 || required > groups.size()) return std::nullopt;
            group.require_pass.push_back(required - 1);
        }
        // The loop ends at the line's end or at a word such as "x", which leaves eof unset.
        if (!words.eof()) return std::nullopt;
        next = group.last + 1;
        points += group.points;
        group.name = "group" + std::to_string(groups.size() + 1);
        groups.push_back(group);
    }
    if (groups.empty() || points != 100) return std::nullopt;
    return groups;
}

}  // namespace package_build
