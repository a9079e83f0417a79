/*
 * Sets a process-wide flag and makes one eventfd, created on first use, readable for waiters.
 */
#include "runner/cancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "runner/limited_run.h"

namespace runner {
namespace {

std::atomic<bool> cancelled{false};

}  // namespace

bool runsCancelled() { return cancelled; }

int cancelDescriptor() {
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

void cancelRuns() {
    // The flag goes up before the write, so a waiter woken by the descriptor finds it set.
    cancelled = true;
    const uint64_t one = 1;
    ssize_t written = write(cancelDescriptor(), &one, sizeof one);
    (void)written;
}

}  // namespace runner
