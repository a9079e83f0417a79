// How the package names a test's files: by its number in three digits ("012.dat"), so that
// contest systems and file listings sort them in test order.
#pragma once

#include <cstdio>
#include <string>

namespace package_build {

inline std::string testStem(int test) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", test);
    return name;
}

// A name as one file name: a solution's "accepted/sol" as "accepted-sol", blanks as dashes.
inline std::string fileNameOf(std::string name) {
    for (char& c : name)
        if (c == '/' || c == ' ' || c == ':') c = '-';
    return name;
}

}  // namespace package_build
