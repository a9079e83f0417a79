// A program with known behaviour for the tests of runs under limits: it spins, sleeps, exits with
// a code, aborts, allocates, recurses deeply, writes a large file, copies standard input to
// standard output, starts processes (children, grandchildren), holds memory (in processes, in a
// memory file), starts threads, says who it runs as, or tries the calls a process filter refuses.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <linux/keyctl.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <algorithm>

// Spends seconds of CPU time, then exits.
[[noreturn]] void burn(double seconds) {
    timespec now;
    for (;;) {
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        if (now.tv_sec + now.tv_nsec / 1e9 >= seconds) _exit(0);
    }
}

// Each call a process filter may refuse, with how it ended: "ok" or the error's name.
void tryCalls() {
    auto say = [](const char* call, long result) {
        std::printf("%s %s\n", call, result >= 0 ? "ok" : strerrorname_np(errno));
    };
    const int file = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    say("flock", flock(file, LOCK_SH | LOCK_NB));
    say("fcntl F_SETLK", fcntl(file, F_SETLK, &lock));
    say("fcntl F_GETLK", fcntl(file, F_GETLK, &lock));
    say("fcntl F_OFD_SETLK", fcntl(file, F_OFD_SETLK, &lock));
    say("fcntl F_SETLEASE", fcntl(file, F_SETLEASE, F_RDLCK));
    say("fcntl F_NOTIFY",
        fcntl(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC), F_NOTIFY, DN_ACCESS));
    say("fcntl F_GETFD", fcntl(file, F_GETFD));
    say("inotify_init1", inotify_init1(IN_CLOEXEC));
    say("fanotify_init", fanotify_init(FAN_CLASS_NOTIF, O_RDONLY));
    say("add_key", syscall(SYS_add_key, "user", "run", "x", 1, KEY_SPEC_USER_KEYRING));
    say("keyctl", syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_USER_KEYRING, 0));
    say("unshare", unshare(CLONE_NEWUSER));
    say("setns", setns(open("/proc/self/ns/uts", O_RDONLY | O_CLOEXEC), 0));
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof cpus, &cpus);
    say("sched_setaffinity", sched_setaffinity(0, sizeof cpus, &cpus));
    say("sigaction SIGCHLD", signal(SIGCHLD, SIG_DFL) == SIG_ERR ? -1 : 0);
    // A child that would share the memory and run another program; it exits at once.
    static char stack[64 * 1024];
    auto exitAtOnce = [](void*) -> int { return 0; };
    say("clone CLONE_VM", clone(exitAtOnce, stack + sizeof stack, CLONE_VM | SIGCHLD, nullptr));
    while (wait(nullptr) > 0) {
    }
    say("clone CLONE_NEWUSER",
        clone(exitAtOnce, stack + sizeof stack, CLONE_NEWUSER | SIGCHLD, nullptr));
    const pid_t child = fork();
    if (child == 0) _exit(0);
    say("fork", child);
    while (wait(nullptr) > 0) {
    }
    std::thread thread([] {});
    thread.join();
    say("thread", 0);
}

// The calls of the filter's argument rules with the high 32 bits of an int argument set, which
// the kernel never reads: each must end as the plain call does.
void tryHighBits() {
    auto say = [](const std::string& call, long result) {
        std::printf("%s %s\n", call.c_str(), result >= 0 ? "ok" : strerrorname_np(errno));
    };
    const long high = 1L << 32;
    const int file = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    const std::pair<const char*, int> commands[] = {
        {"F_GETLK", F_GETLK},         {"F_SETLK", F_SETLK},         {"F_SETLKW", F_SETLKW},
        {"F_OFD_GETLK", F_OFD_GETLK}, {"F_OFD_SETLK", F_OFD_SETLK}, {"F_OFD_SETLKW", F_OFD_SETLKW}};
    for (const auto& [name, command] : commands) {
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        say(std::string("fcntl ") + name + "|1<<32",
            syscall(SYS_fcntl, file, command | high, &lock));
    }
    say("fcntl F_SETLEASE|1<<32", syscall(SYS_fcntl, file, F_SETLEASE | high, F_RDLCK));
    const int folder = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    say("fcntl F_NOTIFY|1<<32",
        syscall(SYS_fcntl, folder, F_NOTIFY | high, DN_ACCESS | DN_MULTISHOT));
    // The kernel's own struct sigaction: handler, flags, restorer, mask.
    struct {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        unsigned long mask;
    } ignore = {SIG_IGN, 0, nullptr, 0};
    say("rt_sigaction SIGCHLD|1<<32",
        syscall(SYS_rt_sigaction, SIGCHLD | high, &ignore, nullptr, 8));
    // clone with no stack goes on in the child as a fork does; the child exits at once.
    auto cloned = [](long flags) {
        const long pid = syscall(SYS_clone, flags, 0, nullptr, nullptr, 0);
        if (pid == 0) _exit(0);
        const int error = errno;
        while (wait(nullptr) > 0) {
        }
        errno = error;
        return pid;
    };
    say("clone CLONE_NEWUSER|1<<32", cloned(CLONE_NEWUSER | SIGCHLD | high));
    say("clone SIGCHLD|1<<32", cloned(SIGCHLD | high));
    // CLONE_THREAD in the high half only: to the kernel, a new process.
    say("clone CLONE_THREAD<<32", cloned((long{CLONE_THREAD} << 32) | SIGCHLD));
}

// Recursion that holds about kib KiB of stack, each frame's bytes touched.
int recurse(long kib) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(kib);
    return kib <= 1 ? frame[0] : recurse(kib - 1) + frame[0];
}

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    double value = argc > 2 ? std::atof(argv[2]) : 0;
    if (mode == "spin") {
        volatile unsigned long counter = 0;
        for (;;) counter = counter + 1;
    }
    if (mode == "sleep") {
        usleep(static_cast<useconds_t>(value * 1e6));
        return 0;
    }
    if (mode == "exit") return static_cast<int>(value);
    if (mode == "recurse") return recurse(static_cast<long>(value) * 1024) == -1 ? 1 : 0;
    if (mode == "abort") std::abort();
    if (mode == "alloc") {
        // Touches every page, so that the memory counts as resident.
        size_t bytes = static_cast<size_t>(value * 1024 * 1024);
        char* block = static_cast<char*>(std::malloc(bytes));
        if (!block) return 3;
        std::memset(block, 1, bytes);
        std::printf("%d", block[bytes / 2]);
        std::free(block);
        return 0;
    }
    if (mode == "write") {
        // Writes value MiB to the file "big".
        std::FILE* big = std::fopen("big", "w");
        std::vector<char> chunk(1 << 20, 'x');
        for (int i = 0; big && i < static_cast<int>(value); ++i)
            std::fwrite(chunk.data(), 1, chunk.size(), big);
        return big && std::fclose(big) == 0 ? 0 : 5;
    }
    if (mode == "echo") {
        for (int c; (c = std::getchar()) != EOF;) std::putchar(c);
        std::fputs("to stderr", stderr);
        std::FILE* marker = std::fopen("marker", "w");
        if (!marker) return 4;
        std::fclose(marker);
        return 0;
    }
    if (mode == "fork") {
        // Exit 0 when a thread and a child process could be made, 8 when no thread, 7 when no
        // child.
        try {
            std::thread([] {}).join();
        } catch (const std::system_error&) {
            return 8;
        }
        pid_t child = fork();
        if (child == 0) _exit(0);
        if (child > 0) waitpid(child, nullptr, 0);
        return child > 0 ? 0 : 7;
    }
    if (mode == "orphans") {
        // value children that burn 0.3 s of CPU each, reaped by nobody (SIGCHLD ignored); the
        // parent waits for them without a wait call: its read of a pipe whose write end every
        // child holds ends only when the last of them has exited, however busy the machine is.
        signal(SIGCHLD, SIG_IGN);
        int ends[2];
        if (pipe(ends) != 0) return 9;
        for (int i = 0; i < static_cast<int>(value); ++i)
            if (fork() == 0) burn(0.3);
        close(ends[1]);
        char byte;
        while (read(ends[0], &byte, 1) > 0) {
        }
        return 0;
    }
    if (mode == "share_alloc") {
        // value MiB in this process and as much in a child, both held until both have them.
        const pid_t child = fork();
        const size_t bytes = static_cast<size_t>(value * 1024 * 1024);
        char* block = static_cast<char*>(std::malloc(bytes));
        if (!block) return 3;
        std::memset(block, 1, bytes);
        if (child == 0) {
            sleep(1);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 6;
    }
    if (mode == "memfd") {
        // value MiB in a memory file, which no address-space limit counts.
        const int fd = memfd_create("held", 0);
        const std::vector<char> chunk(1 << 20, 'x');
        for (int i = 0; fd >= 0 && i < static_cast<int>(value); ++i)
            if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
                return 3;
        return fd >= 0 ? 0 : 3;
    }
    if (mode == "threads") {
        // Prints how many of value sleeping threads could be made.
        std::vector<std::thread> made;
        for (int i = 0; i < static_cast<int>(value); ++i) {
            try {
                made.emplace_back([] { usleep(200000); });
            } catch (const std::system_error&) {
                break;
            }
        }
        std::printf("%zu", made.size());
        for (std::thread& thread : made) thread.join();
        return 0;
    }
    if (mode == "whoami") {
        // Its user, and whether it may write its folder.
        std::FILE* file = std::fopen("mine", "w");
        std::printf("%u %s", static_cast<unsigned>(getuid()), file ? "writes" : "cannot write");
        return file && std::fclose(file) == 0 ? 0 : 4;
    }
    if (mode == "streams") {
        // On standard error: where its standard streams lead, whether its input takes a write,
        // whether value MiB can be reserved behind its output; then copies its input to its
        // output.
        for (int fd = 0; fd < 2; ++fd) {
            char target[4096];
            const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target,
                                            sizeof target - 1);
            std::fprintf(stderr, "%.*s\n", static_cast<int>(std::max<ssize_t>(length, 0)), target);
        }
        std::fprintf(stderr, "%s\n",
                     open("/proc/self/fd/0", O_WRONLY) >= 0 ? "input written" : "input read-only");
        // Page by page: a reserve refused whole leaves nothing behind.
        const off_t reserve = static_cast<off_t>(value * 1024 * 1024), piece = 4096;
        int reserved = 0;
        for (off_t at = 0; reserved == 0 && at < reserve; at += piece)
            reserved = fallocate(1, FALLOC_FL_KEEP_SIZE, at, std::min(piece, reserve - at));
        std::fprintf(stderr, "%s\n", reserved == 0 ? "reserved" : strerrorname_np(errno));
        for (int c; (c = std::getchar()) != EOF;) std::putchar(c);
        return 0;
    }
    if (mode == "calls") {
        tryCalls();
        tryHighBits();
        return 0;
    }
    if (mode == "linger") {
        // A child in a session of its own that outlives this process.
        if (fork() == 0) {
            setsid();
            sleep(30);
            _exit(0);
        }
        return 0;
    }
    if (mode == "family") {
        // A child and a grandchild in this process's group, all waiting for a signal; the
        // grandchild names itself in the file "grandchild". Each ends by its own alarm at the
        // latest, so that a runner that misses them leaves nothing behind for long.
        alarm(20);
        if (fork() == 0) {
            if (fork() == 0) {
                std::FILE* file = std::fopen("grandchild.part", "w");
                if (file) {
                    std::fprintf(file, "%d", static_cast<int>(getpid()));
                    std::fclose(file);
                    std::rename("grandchild.part", "grandchild");
                }
            }
            for (;;) pause();
        }
        for (;;) pause();
    }
    return 100;
}
