// The JSON values that the report is made of, and how its numbers are written, so that every part
// of the build that has a section of report.json writes them alike.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace package_build {

// A value of report.json, its members in the order they were added. Strings hold bytes as the
// records have them; formatJson makes them text.
using Json = nlohmann::ordered_json;

std::string fixed(double value, int decimals);  // value with that many decimals, as printed
// value as fixed prints it, for report.json: 7.5013 with 3 decimals is 7.501.
double rounded(double value, int decimals);

}  // namespace package_build
