#include "tools/setup/package_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

#include "runner/run_folder.h"
#include "tools/core/folder_in_place.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// A package of this build (its marker), or one of an earlier build without the marker: its
// reports, tests/ holding only the numbered tests and answers, and the folders a build writes
// beside them (checks, exports); at least the reports or the tests.
bool isPackage(const fs::path& folder) {
    if (fs::is_regular_file(fs::symlink_status(folder / kPackageMarker))) return true;
    static const std::regex test_file("[0-9]{3}\\.(dat|ans)");
    bool reports_or_tests = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool file = entry.is_regular_file() && !entry.is_symlink();
        const bool directory = entry.is_directory() && !entry.is_symlink();
        if ((name == "report.json" || name == "report.html") && file) {
            reports_or_tests = true;
        } else if (name == "tests" && directory) {
            for (const fs::directory_entry& test : fs::directory_iterator(entry.path()))
                if (test.is_symlink() || !test.is_regular_file() ||
                    !std::regex_match(test.path().filename().string(), test_file))
                    return false;
            reports_or_tests = true;
        } else if (!((name == "checks" || name == "ejudge" || name == "cms") && directory)) {
            return false;
        }
    }
    return reports_or_tests;
}

[[noreturn]] void refuse(const fs::path& out) {
    throw FolderError(out.string() +
                      " is neither empty nor a package made by package_build; not "
                      "replacing it (choose another --out)");
}

// The new folders that builds of out killed outright left beside it: a build of out holds its
// lock while it writes one, and this build holds it now. Named as a build names them, with the
// old folder's name of an exchange that was cut short; ours; other folders stay.
void removeLeftNewFolders(const fs::path& out) {
    const std::string prefix = "." + out.filename().string() + ".new-";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        struct stat info;
        if ((rest.size() != 6 && (rest.size() != 10 || rest.compare(6, 4, ".old") != 0)) ||
            lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        runner::removeAll(entry.path().string());
    }
}

fs::path normalised(const fs::path& out) {
    fs::path path = fs::absolute(out).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    return path;
}

}  // namespace

PackageFolder::PackageFolder(const fs::path& out) : out_(normalised(out)) {
    if (out_ == out_.root_path()) refuse(out_);
    // Locked on the folder itself; if another build replaced it between open and lock, the lock
    // is on the old folder and is taken again on the new one.
    for (int attempt = 0; lock_fd_ < 0; ++attempt) {
        if (mkdir(out_.c_str(), 0755) == 0)
            created_out_ = true;
        else if (errno != EEXIST)
            throw FolderError("cannot create " + out_.string() + ": " + std::strerror(errno));
        int fd = open(out_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) refuse(out_);
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            throw FolderError("another package build is writing " + out_.string());
        }
        struct stat locked, now;
        if (fstat(fd, &locked) == 0 && stat(out_.c_str(), &now) == 0 &&
            locked.st_ino == now.st_ino && locked.st_dev == now.st_dev) {
            lock_fd_ = fd;
        } else {
            close(fd);
            if (attempt == 10)
                throw FolderError("another package build is writing " + out_.string());
        }
    }
    if (!fs::is_empty(out_) && !isPackage(out_)) {
        close(lock_fd_);
        refuse(out_);
    }
    removeLeftNewFolders(out_);
    std::string pattern =
        (out_.parent_path() / ("." + out_.filename().string() + ".new-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        int error = errno;
        close(lock_fd_);
        throw FolderError("cannot create a folder beside " + out_.string() + ": " +
                          std::strerror(error));
    }
    building_ = pattern;
    // mkdtemp's folder is private; a package is as readable as any folder made here.
    mode_t mask = umask(0);
    umask(mask);
    chmod(building_.c_str(), 0777 & ~mask);
}

PackageFolder::~PackageFolder() {
    std::error_code ignored;
    if (!committed_) {
        fs::remove_all(building_, ignored);
        if (created_out_) fs::remove(out_, ignored);  // only while still empty
    }
    close(lock_fd_);
}

void PackageFolder::commit() {
    {
        std::ofstream marker(building_ / kPackageMarker, std::ios::binary);
        marker
            << "This folder is a package made by package_build; a new build replaces it whole.\n";
        if (!marker.flush())
            throw FolderError("cannot write " + (building_ / kPackageMarker).string() + ": " +
                              std::strerror(errno));
    }
    moveIntoPlace(building_, out_);
    committed_ = true;
}

}  // namespace package_build
