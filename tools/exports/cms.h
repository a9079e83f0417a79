// The CMS export's rules: the GroupMin score type that reproduces the problem's groups, and the
// task.yaml of the "italy_yaml" task folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/core/error.h"
#include "tools/problem/problem.h"

namespace package_export {

struct ExportError : package_build::Error {
    using package_build::Error::Error;
};

// One GroupMin group: worth points times the smallest outcome of the test cases whose codename
// the pattern matches.
struct GroupMinGroup {
    int points;
    std::string pattern;  // a regular expression anchored at both ends
    bool operator==(const GroupMinGroup& other) const {
        return points == other.points && pattern == other.pattern;
    }
};

// The codename CMS gives test number test (from 1): its 0-based index as "%03d".
std::string codename(int test);

// GroupMin groups that score every verdict pattern exactly as the groups do: an all-or-nothing
// group is one GroupMin group, a group scored test by test one per test, each joined by the
// tests of the groups it requires.
std::vector<GroupMinGroup> groupMinOf(const std::vector<package_build::ProblemGroup>& groups);

// CMS's GroupMin score: outcomes[k] (0.0 to 1.0) is the outcome of test k + 1.
double groupMinScore(const std::vector<GroupMinGroup>& groups, const std::vector<double>& outcomes);

// Why CMS would refuse a checker's standard error, or nothing when it takes the message. CMS
// decodes the stream as UTF-8 (ahead of the first line, in blocks of kilobytes: here a byte
// anywhere that does not decode counts), takes the first line (ended by LF, CR or CR LF), strips
// white space from both ends as Python does, and refuses a code point from 00 to 08, 0A to 1F
// or 7F to BF left in it. A refused message fails the evaluation, and no score is given.
std::optional<std::string> cmsMessageRefusal(const std::string& standard_error);

// Whether text may stand in YAML as a plain scalar that every reader takes for that very string.
// CMS's loader reads YAML 1.1, which takes yes, on, null and every number for other types than
// strings, and a colon or a hash can end the value; such text needs quotes.
bool plainYamlScalar(const std::string& text);

struct CmsTask {
    std::string name, title;
    int tests = 0;
    std::string infile, outfile;    // "" for standard input and output
    std::vector<int> public_tests;  // by number, test 1 first
    double time_limit = 1;          // seconds
    unsigned long memory_mib = 0;   // 0: no limit, the line is left out
    std::vector<GroupMinGroup> groups;
};

std::string taskYaml(const CmsTask& task);

// The GroupMin groups of a task.yaml, read as YAML; ExportError when the document does not parse,
// its score type is not GroupMin, it has no groups or one is not [points, "pattern"].
std::vector<GroupMinGroup> readGroupMin(const std::string& task_yaml);

}  // namespace package_export
