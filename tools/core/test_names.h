// How the package names a test's files: by its number in three digits ("012.dat"), so that
// contest systems and file listings sort them in test order.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace package_build {

inline std::string testStem(int test) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", test);
    return name;
}

// The name of a run on a test of the package ("test 12"): it keeps the runs' folders apart
// and names the test in a failure.
inline std::string testRunName(int test) { return "test " + std::to_string(test); }

// A name that is a file name and nothing more: letters, digits, _, - and ., and no way out of
// its folder ("." or ".."). Programs of --bin and the files of a run are named so.
inline bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '.';
           });
}

// A name as one file name: a submission's "accepted/sol" as "accepted-sol", blanks as dashes.
inline std::string fileNameOf(std::string name) {
    for (char& c : name)
        if (c == '/' || c == ' ' || c == ':') c = '-';
    return name;
}

}  // namespace package_build
