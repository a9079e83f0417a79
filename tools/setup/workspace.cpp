#include "tools/setup/workspace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runner/run_folder.h"
#include "tools/core/error.h"
#include "tools/core/test_names.h"

namespace fs = std::filesystem;

namespace package_build {

namespace {

const char* const kLock = ".lock";  // in a temporary folder: locked while its build lives

// The temporary folders that builds killed outright left: named as a build names its own, ours,
// with a lock file that nobody holds. A folder without one is another program's, or of a build
// that has just made it, and stays.
void removeFoldersOfDeadBuilds(const fs::path& temporary) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary, error)) {
        const std::string name = entry.path().filename().string();
        struct stat info;
        if (name.size() != std::string("package_build.XXXXXX").size() ||
            name.rfind("package_build.", 0) != 0 || lstat(entry.path().c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
            continue;
        const int lock = open((entry.path() / kLock).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (lock < 0) continue;
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) runner::removeAll(entry.path().string());
        close(lock);
    }
}

}  // namespace

Workspace::Workspace(const fs::path& out) : output_(out) {
    removeFoldersOfDeadBuilds(fs::temp_directory_path());
    std::string pattern = (fs::temp_directory_path() / "package_build.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw Error("cannot create a temporary folder");
    work_ = pattern;
    // Locked before it has its name, so that a folder's lock file is never seen unlocked while
    // its build lives.
    const fs::path unnamed = work_ / ".lock.new";
    lock_fd_ = open(unnamed.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_fd_ < 0 || flock(lock_fd_, LOCK_EX) != 0 ||
        rename(unnamed.c_str(), (work_ / kLock).c_str()) != 0)
        throw Error("cannot lock the temporary folder " + work_.string() + ": " +
                    std::strerror(errno));
    fs::create_directories(tests());
}

Workspace::~Workspace() {
    // Whatever the runs left there, whatever its permissions.
    runner::removeAll(work_.string());
    if (lock_fd_ >= 0) close(lock_fd_);
}

fs::path Workspace::tests() const { return package() / "tests"; }
fs::path Workspace::checks() const { return package() / "checks"; }
fs::path Workspace::reportJson() const { return package() / "report.json"; }
fs::path Workspace::reportPage() const { return package() / "report.html"; }
fs::path Workspace::test(int test) const { return tests() / (testStem(test) + ".dat"); }
fs::path Workspace::answer(int test) const { return tests() / (testStem(test) + ".ans"); }

fs::path Workspace::finalPath(const fs::path& path) const {
    const fs::path relative = path.lexically_relative(package());
    if (relative.empty() || *relative.begin() == "..") return path;  // not in the package
    return output_.out() / relative;
}

}  // namespace package_build
