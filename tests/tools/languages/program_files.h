// Small programs of the languages tests, written into fresh folders.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/common/harness.h"

namespace languages_test {

// Writes each file (by its path inside folder, subfolders made) and returns folder. A name
// ending in '*' is written without it and made executable.
inline std::string writeFiles(const std::string& folder,
                              const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
        const bool executable = !name.empty() && name.back() == '*';
        const std::filesystem::path path =
            std::filesystem::path(folder) / (executable ? name.substr(0, name.size() - 1) : name);
        std::filesystem::create_directories(path.parent_path());
        harness::writeFile(path.string(), text);
        if (executable) chmod(path.c_str(), 0755);
    }
    return folder;
}

// A fresh folder holding files.
inline std::string folderOf(const std::map<std::string, std::string>& files) {
    return writeFiles(harness::makeTempDir(), files);
}

}  // namespace languages_test
