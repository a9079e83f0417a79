/*
 * Formats numbers through snprintf and rounds them by parsing that text back, so stored and
 * printed values agree.
 */
#include "tools/core/json.h"

#include <cstdio>
#include <cstdlib>

namespace package_build {

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double rounded(double value, int decimals) {
    return std::strtod(fixed(value, decimals).c_str(), nullptr);
}

}  // namespace package_build
