// The manifest: what every submission is expected to get on each group of the problem, and its
// expected score.
//
// Manifest text: '#' starts a comment, blank lines are skipped. The first other line is the
// header "submission <the groups' names> score" ("submission group1 group2 group3 group4 score",
// whose first word may also be "solver", as manifests were written before); then one line per
// submission: its name, one cell per group and the score. A cell lists verdicts (OK WA PE TL RE)
// joined by '+': each listed verdict must occur on some test of the group and no other verdict
// may occur; a verdict with a trailing '?' may occur but need not. The score cell lists the
// accepted scores joined by '|'. Example: "solve_orders  OK  OK  OK+TL?  TL  60|30".
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/core/error.h"
#include "tools/core/verdict.h"

namespace package_build {

// Verdicts joined by '+' in table order ("OK+WA").
std::string verdictSetText(const std::set<Verdict>& verdicts);

struct GroupExpectation {
    std::set<Verdict> required;  // each occurs at least once
    std::set<Verdict> optional;  // may occur
    bool matches(const std::set<Verdict>& seen) const;
    bool allows(Verdict verdict) const {
        return required.count(verdict) || optional.count(verdict);
    }
    std::string text() const;  // as written in the manifest, in table order ("OK+TL?")
};

struct SubmissionExpectation {
    std::string name;
    std::vector<GroupExpectation> groups;  // one per test group, in group order
    std::vector<int> scores;               // accepted scores, as listed
    // A rule over all tests rather than per group (a submission of wrong_answer/ without a row of
    // its own): some test gets one of these. Empty: no such rule.
    std::set<Verdict> somewhere;
    bool any_score = false;  // no score is expected
    bool scoreMatches(int score) const;
    bool somewhereMatches(const std::set<Verdict>& seen) const;
    std::string scoreText() const;  // "60|30", "any"
};

struct Manifest {
    std::vector<SubmissionExpectation> submissions;  // in manifest order
};

struct ManifestError : Error {
    using Error::Error;
};

// Parses manifest text with a column for each of the groups named; throws ManifestError
// "line N: <what is wrong>" on the first defect.
Manifest parseManifest(const std::string& text, const std::vector<std::string>& groups);

// One row without the submission's name: a cell per group, then the score ("OK OK+TL? TL 60|30").
SubmissionExpectation parseManifestRow(const std::string& row, size_t groups);

// Reads the manifest file with a column for each of the groups named; a defect throws Error
// naming the file and the line.
Manifest readManifest(const std::filesystem::path& path, const std::vector<std::string>& groups);

}  // namespace package_build
