// Where a build writes: the new package, built beside the output folder and put in its place
// only when complete (PackageFolder), and a temporary folder for the runs. Both go with the
// workspace unless the package was committed; what a build killed outright left of them, the
// next build removes.
#pragma once

#include <filesystem>

#include "tools/setup/package_folder.h"

namespace package_build {

class Workspace {
public:
    // Locks out and makes the new package's folder beside it, with its tests folder, and the
    // temporary folder. Throws FolderError or Error when either cannot be made.
    explicit Workspace(const std::filesystem::path& out);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::filesystem::path tests() const;           // <new package>/tests
    std::filesystem::path checks() const;          // <new package>/checks
    std::filesystem::path reportJson() const;      // <new package>/report.json
    std::filesystem::path reportPage() const;      // <new package>/report.html
    std::filesystem::path test(int test) const;    // <new package>/tests/NNN.dat
    std::filesystem::path answer(int test) const;  // <new package>/tests/NNN.ans
    std::filesystem::path package() const { return output_.building(); }
    const std::filesystem::path& work() const { return work_; }  // the temporary folder

    // Where a path inside the new package will be once the package is in place; any other path
    // as it is.
    std::filesystem::path finalPath(const std::filesystem::path& path) const;

    // Puts the new package in the place of the output folder.
    void commit() { output_.commit(); }

private:
    PackageFolder output_;
    std::filesystem::path work_;
    int lock_fd_ = -1;  // the temporary folder's lock, held while the build lives
};

}  // namespace package_build
