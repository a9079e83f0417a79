// The output folder of a build. The package is built in a new folder beside it and moved into
// place only when complete; until then, and after a failure or an interruption, the previous
// package stays as it was. A lock keeps two builds from writing one folder, and a folder that is
// neither empty nor a package a build made is never replaced.
#pragma once

#include <filesystem>

#include "tools/core/error.h"

namespace package_build {

struct FolderError : Error {
    using Error::Error;
};

class PackageFolder {
public:
    // Locks out (creating it empty when missing) and makes the new folder beside it. Throws
    // FolderError when another build holds the lock or out may not be replaced.
    explicit PackageFolder(const std::filesystem::path& out);
    ~PackageFolder();  // without commit(): removes the new folder and leaves out as it was
    PackageFolder(const PackageFolder&) = delete;
    PackageFolder& operator=(const PackageFolder&) = delete;

    const std::filesystem::path& out() const { return out_; }
    const std::filesystem::path& building() const { return building_; }  // where to build

    // Marks the new folder as a package, puts it in the place of out and removes the old one.
    void commit();

private:
    std::filesystem::path out_, building_;
    int lock_fd_ = -1;
    bool created_out_ = false, committed_ = false;
};

// The file that marks a folder as a package a build made.
inline constexpr const char* kPackageMarker = ".package_build";

}  // namespace package_build
