// Folders built beside their place and moved there complete, so that an interrupted build
// leaves either the old folder or the new one, never half of one.
#pragma once

#include <filesystem>

namespace package_build {

// Puts the folder building in the place of place (which may be missing) and removes the old
// one: in one atomic step where the file system allows it (the two swap places), else by
// renames.
void moveIntoPlace(const std::filesystem::path& building, const std::filesystem::path& place);

// Builds a folder beside place with make(folder), then moves it into place.
template <typename Make>
void replaceFolder(const std::filesystem::path& place, Make make) {
    const std::filesystem::path building =
        place.parent_path() / ("." + place.filename().string() + ".new");
    std::filesystem::remove_all(building);
    std::filesystem::create_directories(building);
    make(building);
    moveIntoPlace(building, place);
}

}  // namespace package_build
