// Reads JSON text as the package build writes it: for the views made from parts of the report
// that come as JSON (the report page shows them), and for the tests that read report.json.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace package_build {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    std::string text;  // a string's decoded bytes, or a number as written
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json& operator[](const std::string& key) const;  // throws JsonError when missing
    const Json& operator[](size_t index) const;
    bool has(const std::string& key) const;
};

// Parses JSON text; throws JsonError naming the offset of a defect. A \u00XX escape gives back
// the byte XX, as the report writes raw bytes that way; a larger one its UTF-8 form.
Json parseJson(const std::string& text);

}  // namespace package_build
