// The files of the --new template (tools/new_problem/template/), compiled into the program by
// embed.cmake.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace package_build {

struct TemplateFile {
    const char* path;  // inside the new folder, with / between its parts
    const unsigned char* bytes;
    size_t size;
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes), size}; }
};

// Every file of the template, in path order.
const std::vector<TemplateFile>& templateFiles();

}  // namespace package_build
