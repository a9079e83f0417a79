// The system call filter every sandboxed program runs under (the launcher applies it to the
// program alone, just before its exec). It refuses what would reach beyond the run or share
// something with other runs: new namespaces of any kind, file locks (which the runs' shared
// read-only system files would carry from one run to another), file-change watches on those
// files (inotify, fanotify, dnotify), moving to other CPUs; and, where the run may start no
// process, every new process (threads stay allowed). Built with libseccomp for this machine's
// system call table; a call from another table (32-bit calls on a 64-bit kernel) ends the process.
// An argument the kernel reads as an int is compared by its low 32 bits, as the kernel reads it.
#pragma once

#include <string>

namespace runner {

struct FilterRules {
    bool may_fork = false;  // false: fork, vfork and a clone without CLONE_THREAD fail (EAGAIN)
    // Setting the action of SIGCHLD fails (EPERM): where no control group counts the CPU time,
    // a process that ignores SIGCHLD has its children reaped by the kernel, and their time lost.
    bool keep_sigchld = false;
};

// The filter as the kernel takes it (a BPF program, struct sock_filter after struct sock_filter);
// made once for each set of rules. Throws std::runtime_error when libseccomp cannot make it.
const std::string& processFilter(const FilterRules& rules);

}  // namespace runner
