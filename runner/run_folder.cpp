/*
 * Creates the folders that runs work in, bounds their disk use and removes them. Once
 * enterPrivateMounts has succeeded, a RunFolder with a budget gets a tmpfs of that size mounted on
 * it; before that, or without a budget, it is a plain folder with no bound. A process-wide table
 * under a mutex remembers which bounded folders were seen full, so that noteBudgetOf can record it
 * and budgetSpent can answer later. The destructor detaches the file system, or falls back to
 * removeAll, which deletes entry by entry.
 */
#include "runner/run_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "runner/read_file.h"

namespace runner {
namespace {

// Why there are no private mounts; enterPrivateMounts replaces the text at a failure and clears it
// on success.
std::string& missing() {
    static std::string why = "the build has not asked for mounts of its own";
    return why;
}
bool& private_mounts() {
    static bool entered = false;
    return entered;
}

// The mount points at path and below, deepest first, as this process sees them.
std::vector<std::string> mountsBelow(const std::string& path) {
    std::vector<std::string> found;
    // An unreadable mountinfo gives an empty text and so no mount points.
    std::istringstream lines(readKernelFile("/proc/self/mountinfo"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        // The added slash keeps siblings out: for /tmp/run, /tmp/run/a matches and /tmp/run2 does
        // not.
        if (point == path || point.compare(0, path.size() + 1, path + "/") == 0)
            found.push_back(point);
    }
    // A mount inside another has the longer path, so sorting by length puts it before the one that
    // holds it.
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return found;
}

// Removes what folder_fd holds; false with errno when something stays.
bool emptyFolder(int folder_fd) {
    // The descriptor belongs to this function from here on: closedir closes it, or the branch
    // below when no stream could be made.
    DIR* folder = fdopendir(folder_fd);
    if (!folder) {
        close(folder_fd);
        return false;
    }
    bool emptied = true;
    int error = 0;
    // The names are collected before anything is removed, so that the deletions cannot disturb
    // readdir.
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    const int fd = dirfd(folder);
    for (const std::string& name : names) {
        struct stat info;
        // Links are looked at, not followed, so a link is unlinked and its target stays. An entry
        // that cannot be examined is passed over; if it is still there, removing the folder itself
        // fails later.
        if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // A folder without permissions gets its owner's back, so that it can be emptied.
            if ((info.st_mode & S_IRWXU) != S_IRWXU) fchmodat(fd, name.c_str(), 0700, 0);
            const int inner =
                openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0 || !emptyFolder(inner)) {
                // A failure does not stop the loop: the remaining entries still go, and the last
                // error is the one reported.
                emptied = false;
                error = errno;
                continue;
            }
        }
        if (unlinkat(fd, name.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) != 0) {
            emptied = false;
            error = errno;
        }
    }
    closedir(folder);
    // Restored after closedir, which may change errno.
    errno = error;
    return emptied;
}

// The bounded run folders, each with whether its budget was seen spent.
struct Bounded {
    std::mutex mutex;
    std::map<std::string, bool> spent;
};
// Allocated and never freed, so the table still exists for a RunFolder destroyed while the process
// exits.
Bounded& boundedFolders() {
    static Bounded& folders = *new Bounded;
    return folders;
}

// Either limit alone is enough: no free blocks, or no free inodes while blocks remain.
bool spentNow(const std::string& path) {
    struct statvfs space;
    return statvfs(path.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0);
}

}  // namespace

void noteBudgetOf(const std::string& path) {
    Bounded& folders = boundedFolders();
    const std::lock_guard<std::mutex> lock(folders.mutex);
    const auto found = folders.spent.find(path);
    // Once true, the mark stays, even if the run then deletes files and frees space. Paths that
    // are not bounded folders are ignored.
    if (found != folders.spent.end() && !found->second) found->second = spentNow(path);
}

// Has to run before the process starts other threads: Linux refuses a new user namespace to a
// process with several threads, and a new mount namespace applies to the calling thread and those
// it starts afterwards. A repeated call after success changes nothing.
bool enterPrivateMounts() {
    std::string& why = missing();
    if (private_mounts()) return true;
    // Read before unshare, since in the new user namespace the ids show as the overflow ids until
    // the maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0) {
        // A user namespace of its own gives the process the right to mount in a mount namespace
        // it owns; it keeps its user, mapped to itself.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            why = std::string("no user and mount namespace for the build: ") + std::strerror(errno);
            return false;
        }
        // The kernel accepts an unprivileged gid_map only after setgroups is denied. A map line
        // holds the id inside, the id outside and a length: "1000 1000 1" maps user 1000 to itself
        // alone.
        if (!writeKernelFile("/proc/self/setgroups", "deny") ||
            !writeKernelFile("/proc/self/uid_map",
                             std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeKernelFile("/proc/self/gid_map",
                             std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
            why = std::string("cannot map the build's user: ") + std::strerror(errno);
            return false;
        }
    } else if (unshare(CLONE_NEWNS) != 0) {
        why = std::string("no mount namespace for the build: ") + std::strerror(errno);
        return false;
    }
    // Mounts of the machine still arrive; none of the build's leaves.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0) {
        why = std::string("cannot keep the build's mounts to itself: ") + std::strerror(errno);
        return false;
    }
    why.clear();
    return private_mounts() = true;
}

const std::string& mountsMissing() { return missing(); }

// The folder must not exist yet, as mkdir fails on one that does.
RunFolder::RunFolder(const std::string& path, const DiskBudget& budget) : path_(path) {
    if (mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    if (!private_mounts() || (budget.bytes == 0 && budget.files == 0)) return;
    // A budget of 1048576 bytes and 100 files gives "mode=0755,size=1048576,nr_inodes=100". A part
    // left at 0 is not passed, so tmpfs applies its own default to it.
    std::string options = "mode=0755";
    if (budget.bytes > 0) options += ",size=" + std::to_string(budget.bytes);
    if (budget.files > 0) options += ",nr_inodes=" + std::to_string(budget.files);
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        const int error = errno;
        // The destructor does not run for an object whose constructor throws, so the folder is
        // taken away here, with errno saved first.
        rmdir(path.c_str());
        throw std::runtime_error("cannot mount the folder " + path + ": " + std::strerror(error));
    }
    bounded_ = true;
    Bounded& folders = boundedFolders();
    const std::lock_guard<std::mutex> lock(folders.mutex);
    folders.spent[path_] = false;
}

RunFolder::~RunFolder() {
    if (bounded_) {
        Bounded& folders = boundedFolders();
        const std::lock_guard<std::mutex> lock(folders.mutex);
        // Forgotten before the folder goes, so that a later folder at the same path starts with a
        // fresh mark.
        folders.spent.erase(path_);
    }
    // Its own file system goes at once, whatever the run left in it.
    if (bounded_ && umount2(path_.c_str(), MNT_DETACH) == 0 && rmdir(path_.c_str()) == 0) return;
    removeAll(path_);
}

bool RunFolder::budgetSpent() const {
    if (!bounded_) return false;
    Bounded& folders = boundedFolders();
    const std::lock_guard<std::mutex> lock(folders.mutex);
    // The remembered mark comes first; without it the file system is asked as it stands now.
    return folders.spent[path_] || spentNow(path_);
}

bool removeAll(const std::string& path) {
    // Mounts go first: a mount point cannot be removed with rmdir, and emptying a folder through a
    // bind mount would delete the files of its source.
    for (const std::string& point : mountsBelow(path)) umount2(point.c_str(), MNT_DETACH);
    struct stat info;
    // A path that is already gone counts as removed.
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return unlink(path.c_str()) == 0;
    if ((info.st_mode & S_IRWXU) != S_IRWXU) chmod(path.c_str(), 0700);
    // O_NOFOLLOW makes the open fail if a link has taken the folder's place since lstat.
    // emptyFolder takes over the descriptor.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !emptyFolder(fd)) return false;
    return rmdir(path.c_str()) == 0;
}

}  // namespace runner
