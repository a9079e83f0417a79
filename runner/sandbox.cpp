#include "runner/sandbox.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>

namespace runner {
namespace {

const char* const kInsideBin = "/sandbox/bin/";
const char* const kInsideRun = "/sandbox/run";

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

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif

sock_filter statement(unsigned short code, unsigned value) { return BPF_STMT(code, value); }
sock_filter jump(unsigned short code, unsigned value, unsigned char yes, unsigned char no) {
    return BPF_JUMP(code, value, yes, no);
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
    // The program is the first process of its namespace: when it ends, every process it started
    // ends too, and bubblewrap waits for it itself, so that its CPU time and memory reach the
    // build (an init process in between would keep them).
    std::vector<std::string> command = {spec.bwrap,      "--unshare-all", "--die-with-parent",
                                        "--new-session", "--as-pid-1",    "--cap-drop",
                                        "ALL",           "--clearenv"};
    addSystemFolders(command);
    command.insert(command.end(), {"--ro-bind", argv[0], program, "--bind", spec.folder, kInsideRun,
                                   "--chdir", kInsideRun, "--proc", "/proc"});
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
    if (!spec.may_fork)
        command.insert(command.end(), {"--seccomp", std::to_string(spec.seccomp_fd)});
    command.push_back("--");
    command.push_back(program);
    command.insert(command.end(), argv.begin() + 1, argv.end());
    return command;
}

std::string noNewProcessesFilter() {
#if defined(__x86_64__) || defined(__aarch64__)
    const unsigned errno_again = SECCOMP_RET_ERRNO | EAGAIN, allow = SECCOMP_RET_ALLOW;
    std::vector<sock_filter> program = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        // Another system call table (32-bit calls on a 64-bit kernel) would bypass the numbers.
        jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        jump(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_fork, 0, 1),
        statement(BPF_RET | BPF_K, errno_again),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_vfork, 0, 1),
        statement(BPF_RET | BPF_K, errno_again),
#endif
        // clone3 passes its flags in memory, out of the filter's sight: the C library then falls
        // back to clone, whose flags it can see.
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 1, 0),
        statement(BPF_RET | BPF_K, allow),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        jump(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
        statement(BPF_RET | BPF_K, allow),
        // A task that shares the memory without vfork's wait is a helper of the program itself,
        // as a leak checker makes at exit; a vfork (posix_spawn) starts a new program.
        statement(BPF_ALU | BPF_AND | BPF_K, CLONE_VM | CLONE_VFORK),
        jump(BPF_JMP | BPF_JEQ | BPF_K, CLONE_VM, 0, 1),
        statement(BPF_RET | BPF_K, allow),
        statement(BPF_RET | BPF_K, errno_again),
    };
    return std::string(reinterpret_cast<const char*>(program.data()),
                       program.size() * sizeof(sock_filter));
#else
    throw std::runtime_error("no process filter for this machine's architecture");
#endif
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
