#include "runner/process_filter.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace runner {
namespace {

// Every flag of clone that makes a new namespace.
constexpr unsigned long kNamespaceFlags[] = {CLONE_NEWNS,    CLONE_NEWUTS, CLONE_NEWIPC,
                                             CLONE_NEWUSER,  CLONE_NEWPID, CLONE_NEWNET,
                                             CLONE_NEWCGROUP};

// The lock commands of fcntl, record locks and open file description locks alike.
constexpr int kLockCommands[] = {F_GETLK,     F_SETLK,      F_SETLKW,  F_OFD_GETLK,
                                 F_OFD_SETLK, F_OFD_SETLKW, F_SETLEASE};

// An argument the kernel reads as an int (fcntl's command, a signal's number) equal to value: its
// low 32 bits alone, since a caller may set the high ones, which the kernel never looks at.
scmp_arg_cmp intIs(unsigned argument, int value) {
    return {argument, SCMP_CMP_MASKED_EQ, 0xffffffffULL, static_cast<uint32_t>(value)};
}

class Filter {
public:
    Filter() : context_(seccomp_init(SCMP_ACT_ALLOW)) {
        if (!context_) throw std::runtime_error("seccomp_init failed");
        check(seccomp_attr_set(context_, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS));
        // The runner's launcher sets no_new_privs itself before it applies the filter.
        check(seccomp_attr_set(context_, SCMP_FLTATR_CTL_NNP, 0));
    }
    ~Filter() { seccomp_release(context_); }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    void refuse(int error, const char* call) { add(error, call, {}); }
    void refuseWhen(int error, const char* call, scmp_arg_cmp condition) {
        add(error, call, {condition});
    }
    void refuseWhenBoth(int error, const char* call, scmp_arg_cmp first, scmp_arg_cmp second) {
        add(error, call, {first, second});
    }

    std::string bytes() const {
        // libseccomp writes the program to a descriptor; a memory file holds it.
        const int fd = memfd_create("process-filter", MFD_CLOEXEC);
        if (fd < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
        std::string program;
        const int exported = seccomp_export_bpf(context_, fd);
        if (exported == 0) {
            const off_t size = lseek(fd, 0, SEEK_END);
            program.resize(size > 0 ? static_cast<size_t>(size) : 0);
            if (pread(fd, program.data(), program.size(), 0) != static_cast<ssize_t>(size))
                program.clear();
        }
        close(fd);
        if (exported != 0 || program.empty()) throw std::runtime_error("seccomp_export_bpf failed");
        return program;
    }

private:
    void add(int error, const char* call, std::initializer_list<scmp_arg_cmp> conditions) {
        const int number = seccomp_syscall_resolve_name(call);
        if (number == __NR_SCMP_ERROR) return;  // not a call of this machine
        check(seccomp_rule_add_array(context_, SCMP_ACT_ERRNO(error), number,
                                     static_cast<unsigned>(conditions.size()), conditions.begin()));
    }
    static void check(int result) {
        if (result != 0)
            throw std::runtime_error(std::string("libseccomp: ") + std::strerror(-result));
    }

    scmp_filter_ctx context_;
};

std::string makeFilter(const FilterRules& rules) {
    Filter filter;
    // clone3 passes its flags in memory, out of the filter's sight: the C library then falls
    // back to clone, whose flags it can see.
    filter.refuse(ENOSYS, "clone3");
    // clone's flags are read as 32 bits too: each mask looks at the low bits alone.
    for (unsigned long flag : kNamespaceFlags)
        filter.refuseWhen(EPERM, "clone", SCMP_A0(SCMP_CMP_MASKED_EQ, flag, flag));
    filter.refuse(EPERM, "unshare");
    filter.refuse(EPERM, "setns");
    filter.refuse(ENOLCK, "flock");
    for (int command : kLockCommands) filter.refuseWhen(ENOLCK, "fcntl", intIs(1, command));
    // Watches: another run's reads of the shared files would reach this one as events or, with
    // dnotify, as signals.
    filter.refuseWhen(EPERM, "fcntl", intIs(1, F_NOTIFY));
    filter.refuse(EPERM, "inotify_init");
    filter.refuse(EPERM, "inotify_init1");
    filter.refuse(EPERM, "fanotify_init");
    // The kernel's keyrings belong to a user, not to a run: runs of one user id (the build's,
    // or a run user used again) would share what they keep there, even across builds.
    filter.refuse(EPERM, "add_key");
    filter.refuse(EPERM, "request_key");
    filter.refuse(EPERM, "keyctl");
    filter.refuse(EPERM, "sched_setaffinity");
    if (!rules.may_fork) {
        filter.refuse(EAGAIN, "fork");
        filter.refuse(EAGAIN, "vfork");
        filter.refuseWhen(EAGAIN, "clone", SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    }
    if (rules.keep_sigchld)
        filter.refuseWhenBoth(EPERM, "rt_sigaction", intIs(0, SIGCHLD), SCMP_A1(SCMP_CMP_NE, 0));
    return filter.bytes();
}

}  // namespace

const std::string& processFilter(const FilterRules& rules) {
    static std::mutex mutex;
    static std::map<std::pair<bool, bool>, std::string> made;
    const std::lock_guard<std::mutex> lock(mutex);
    const std::pair<bool, bool> key(rules.may_fork, rules.keep_sigchld);
    auto found = made.find(key);
    if (found == made.end()) found = made.emplace(key, makeFilter(rules)).first;
    return found->second;
}

}  // namespace runner
