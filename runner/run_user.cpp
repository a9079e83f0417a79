#include "runner/run_user.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bitset>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sstream>

#include "runner/read_file.h"

namespace runner {
namespace {

// Whether the ids of all blocks are mapped in this process's user namespace (a user namespace
// of a test, say, maps a few ids alone).
bool idsMapped() {
    std::istringstream lines(readKernelFile("/proc/self/uid_map"));
    const unsigned long long first = kRunUsersFirst,
                             last = first + 1ULL * kRunUsersPerBuild * kRunUserBlocks;
    for (unsigned long long inside, outside, count; lines >> inside >> outside >> count;)
        if (inside <= first && last <= inside + count) return true;
    return false;
}

// Whether a process may become a user of the blocks: tried in a child, which exits at once.
bool canBecome(uid_t uid) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0)
        _exit(setgroups(0, nullptr) == 0 && setresgid(uid, uid, uid) == 0 &&
                      setresuid(uid, uid, uid) == 0
                  ? 0
                  : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folder of the blocks' locks: only root writes there.
std::string lockFolder() {
    const char* const folder =
        access("/run", W_OK) == 0 ? "/run/package_build" : "/tmp/.package_build";
    mkdir(folder, 0700);
    struct stat info;
    if (lstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != 0 ||
        (info.st_mode & 0077) != 0)
        return "";
    return folder;
}

struct Pool {
    std::string missing;  // why runs keep the build's user; "" when they get their own
    uid_t first = 0;      // the first id of the claimed block
    int lock = -1;        // held for the build's life
    std::mutex mutex;
    std::bitset<kRunUsersPerBuild> taken;
};

Pool& pool() {
    static Pool& claimed = *[] {
        Pool* found = new Pool;
        if (geteuid() != 0) {
            found->missing = "the build is not root: runs keep its user";
            return found;
        }
        if (!idsMapped() || !canBecome(kRunUsersFirst)) {
            found->missing = "the build cannot change to the runs' users here";
            return found;
        }
        const std::string folder = lockFolder();
        for (uid_t block = 0; !folder.empty() && block < kRunUserBlocks; ++block) {
            const std::string path = folder + "/users-" + std::to_string(block);
            const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) continue;
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                found->lock = fd;
                found->first = kRunUsersFirst + block * kRunUsersPerBuild;
                return found;
            }
            close(fd);
        }
        found->missing = "no block of run users is free";
        return found;
    }();
    return claimed;
}

}  // namespace

RunUser::RunUser() {
    Pool& users = pool();
    if (!users.missing.empty()) return;
    const std::lock_guard<std::mutex> lock(users.mutex);
    for (size_t slot = 0; slot < users.taken.size(); ++slot)
        if (!users.taken[slot]) {
            users.taken[slot] = true;
            uid_ = users.first + static_cast<uid_t>(slot);
            return;
        }
}

RunUser::~RunUser() {
    if (uid_ == 0) return;
    Pool& users = pool();
    const std::lock_guard<std::mutex> lock(users.mutex);
    users.taken[uid_ - users.first] = false;
}

bool runUsersAvailable() { return pool().missing.empty(); }
const std::string& runUsersMissing() { return pool().missing; }

}  // namespace runner
