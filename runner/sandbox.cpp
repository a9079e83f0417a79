#include "runner/sandbox.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

namespace runner {
namespace {

const char* const kInsideBin = "/sandbox/bin/";
const char* const kInsideRun = "/sandbox/run";

// The system folders: bound read-only, or made again as the links they are (merged /usr).
const char* const kSystemFolders[] = {"/usr",   "/bin",   "/sbin",  "/lib",
                                      "/lib32", "/lib64", "/libx32"};

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool isBelow(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// A folder the sandbox makes, open to every user: bubblewrap makes the folders it needs for a
// bind as 0700, which as root would keep the run's own user from /dev and its devices.
void addFolder(std::vector<std::string>& command, const std::string& folder) {
    command.insert(command.end(), {"--perms", "0755", "--dir", folder});
}

// The folders above path that the sandbox must make first, each once.
void addParents(std::vector<std::string>& command, const std::string& path,
                std::set<std::string>& made) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string parent = path.substr(0, at);
        if (made.insert(parent).second) addFolder(command, parent);
    }
}

// The system folders the programs load their libraries from, as this machine has them.
void addSystemFolders(std::vector<std::string>& command) {
    for (const char* folder : kSystemFolders) {
        struct stat info;
        if (lstat(folder, &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            ssize_t length = readlink(folder, target, sizeof target - 1);
            if (length <= 0) continue;
            command.insert(command.end(), {"--symlink", std::string(target, length), folder});
        } else if (S_ISDIR(info.st_mode)) {
            command.insert(command.end(), {"--ro-bind", folder, folder});
        }
    }
}

// Whether the sandbox shows path read-only at its own path: a system folder's, or below one of
// the run's read-only paths.
bool shownReadOnly(const SandboxSpec& spec, const std::string& path) {
    for (const char* folder : kSystemFolders)
        if (isBelow(path, folder)) return true;
    for (const std::string& shown : spec.read_only)
        if (path == shown || isBelow(path, shown)) return true;
    return false;
}

}  // namespace

std::optional<SandboxMode> sandboxModeFromName(const std::string& name) {
    if (name == "auto") return SandboxMode::Auto;
    if (name == "on") return SandboxMode::On;
    if (name == "off") return SandboxMode::Off;
    return std::nullopt;
}

std::string programInside(const SandboxSpec& spec, const std::string& program) {
    return shownReadOnly(spec, program) ? program : kInsideBin + baseName(program);
}

std::vector<std::string> sandboxCommand(const SandboxSpec& spec,
                                        const std::vector<std::string>& argv) {
    const std::string program = programInside(spec, argv.at(0));
    // The launcher is the first process of the namespace: when it ends, every process the
    // program started ends too. It waits for the program itself, so that the program's CPU time
    // and memory reach the build, and the program is not a first process, which the kernel
    // shields from the signals it sends itself.
    std::vector<std::string> command = {spec.bwrap,   "--die-with-parent", "--new-session",
                                        "--as-pid-1", "--cap-drop",        "ALL",
                                        "--clearenv"};
    if (spec.switches_user)
        // Every namespace but the user's: in one, the program's user would be the build's root.
        command.insert(command.end(),
                       {"--unshare-ipc", "--unshare-pid", "--unshare-net", "--unshare-uts",
                        "--unshare-cgroup-try", "--cap-add", "CAP_SETUID", "--cap-add",
                        "CAP_SETGID", "--cap-add", "CAP_KILL"});
    else
        command.push_back("--unshare-all");
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized build tests with sanitized programs, whose leak check at the exit would start
    // a process of its own, which the filter refuses.
    command.insert(command.end(), {"--setenv", "ASAN_OPTIONS", "detect_leaks=0"});
#endif
    for (const std::string& entry : spec.environment) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0)
            command.insert(command.end(),
                           {"--setenv", entry.substr(0, equals), entry.substr(equals + 1)});
    }
    addSystemFolders(command);
    std::set<std::string> made;
    for (const char* folder : {"/etc", "/sandbox", "/dev"}) {
        made.insert(folder);
        addFolder(command, folder);
    }
    command.insert(command.end(), {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache"});
    // The program as a file of the sandbox's own: a bind would show its host path in the run's
    // mount table, which names the build's folders (and a problem folder's package).
    if (program != argv[0]) {
        made.insert("/sandbox/bin");
        addFolder(command, "/sandbox/bin");
        command.insert(command.end(),
                       {"--perms", "0555", "--file", std::to_string(kProgramFileFd), program});
    }
    for (const std::string& path : spec.read_only) {
        if (shownReadOnly({}, path)) continue;  // in a system folder: shown already
        addParents(command, path, made);
        command.insert(command.end(), {"--ro-bind", path, path});
    }
    for (const std::string& path : spec.writable) {
        addParents(command, path, made);
        command.insert(command.end(), {"--bind", path, path});
    }
    command.insert(command.end(),
                   {"--bind", spec.folder, kInsideRun, "--chdir", kInsideRun, "--proc", "/proc"});
    // A /dev of the few devices programs open, in a folder of the read-only root: every mount
    // costs each start a pass over the mount table under a lock all sandboxes share, and a
    // full /dev (terminals, shared memory) took a fifth to a quarter of a start.
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/urandom"})
        command.insert(command.end(), {"--dev-bind", device, device});
    // The links a full /dev has to a program's own descriptors; links cost nothing.
    const char* const links[][2] = {{"/proc/self/fd", "/dev/fd"},
                                    {"/proc/self/fd/0", "/dev/stdin"},
                                    {"/proc/self/fd/1", "/dev/stdout"},
                                    {"/proc/self/fd/2", "/dev/stderr"}};
    for (const auto& link : links) command.insert(command.end(), {"--symlink", link[0], link[1]});
    command.insert(command.end(), {"--remount-ro", "/"});
    // Started from its descriptor, the launcher needs no bind either.
    command.insert(command.end(), {"--", "/proc/self/fd/" + std::to_string(kLauncherFileFd)});
    command.insert(command.end(), spec.launcher_options.begin(), spec.launcher_options.end());
    command.push_back(program);
    command.insert(command.end(), argv.begin() + 1, argv.end());
    return command;
}

std::vector<std::string> toolchainFolders() {
    std::vector<std::string> folders;
    struct stat info;
    if (stat("/etc/alternatives", &info) == 0 && S_ISDIR(info.st_mode))
        folders.push_back("/etc/alternatives");
    if (DIR* etc = opendir("/etc")) {
        while (dirent* entry = readdir(etc))
            if (std::string(entry->d_name).compare(0, 5, "java-") == 0)
                folders.push_back(std::string("/etc/") + entry->d_name);
        closedir(etc);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string findBwrap() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/bwrap";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

}  // namespace runner
