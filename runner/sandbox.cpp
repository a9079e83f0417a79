#include "runner/sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace runner {
namespace {

const char* const kInsideBin = "/sandbox/bin/";
const char* const kInsideRun = "/sandbox/run";
const char* const kInsideLauncher = "/sandbox/run_launcher";

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The system folders the programs load their libraries from, as this machine has them: a
// folder is bound read-only, a link (merged /usr) is made again as the same link.
void addSystemFolders(std::vector<std::string>& command) {
    command.insert(command.end(), {"--ro-bind", "/usr", "/usr"});
    for (const char* folder : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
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
    command.insert(command.end(), {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache"});
}

}  // namespace

std::optional<SandboxMode> sandboxModeFromName(const std::string& name) {
    if (name == "auto") return SandboxMode::Auto;
    if (name == "on") return SandboxMode::On;
    if (name == "off") return SandboxMode::Off;
    return std::nullopt;
}

std::vector<std::string> sandboxCommand(const SandboxSpec& spec,
                                        const std::vector<std::string>& argv) {
    const std::string program = kInsideBin + baseName(argv.at(0));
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
    addSystemFolders(command);
    command.insert(command.end(),
                   {"--ro-bind", argv[0], program, "--ro-bind", spec.launcher, kInsideLauncher,
                    "--bind", spec.folder, kInsideRun, "--chdir", kInsideRun, "--proc", "/proc"});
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
    command.insert(command.end(), {"--", kInsideLauncher});
    command.insert(command.end(), spec.launcher_options.begin(), spec.launcher_options.end());
    command.push_back(program);
    command.insert(command.end(), argv.begin() + 1, argv.end());
    return command;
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
