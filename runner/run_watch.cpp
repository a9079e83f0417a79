/*
 * Waits on a run with one poll loop over its output pipes, its exit descriptor and the cancel
 * descriptor. Each pass first has checkLimits kill the tree if a limit is passed and give the poll
 * timeout, then reads output, looks for a cancel and tests for the end. A kill does not leave the
 * loop: it goes on reading until hasEnded sees the exit, and drainStreams can then empty the
 * pipes.
 */
#include "runner/run_watch.h"

#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

#include "runner/cancel.h"

namespace runner {

int checkLimits(const RunTree& tree, const Limits& limits,
                std::chrono::steady_clock::time_point start, bool killed, Watch& watch) {
    int timeout = -1;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The peak is read before the kill, while the processes are still there to measure.
    auto endAt = [&](bool& exceeded) {
        exceeded = true;
        watch.peak_at_kill = tree.peakKib();
        tree.killAll();
    };
    if (!killed && limits.cpu_seconds > 0) {
        if (wall >= 0.002) watch.polled_cpu = std::max(watch.polled_cpu, tree.cpuSeconds());
        const double left = limits.cpu_seconds - (wall < 0.002 ? 0 : watch.polled_cpu);
        if (left < 0) endAt(watch.cpu_exceeded);
        // Half the CPU time left, held between 1 and 50 ms: 0.06 s left gives 30 ms, 10 s left
        // gives 50.
        timeout = static_cast<int>(std::clamp(left / 2, 0.001, 0.05) * 1000);
    }
    if (!killed && !watch.cpu_exceeded && limits.wall_seconds > 0) {
        const double left = limits.wall_seconds - wall;
        if (left < 0) endAt(watch.wall_exceeded);
        const int wall_ms = static_cast<int>(std::max(left, 0.001) * 1000) + 1;
        timeout = timeout < 0 ? wall_ms : std::min(timeout, wall_ms);
    }
    return timeout;
}

// With WNOHANG, waitid also returns 0 when nothing has ended; si_pid then stays 0, hence the
// second test.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

Watch watchRun(const RunTree& tree, int exit_fd, RunStreams& streams, const Limits& limits,
               std::chrono::steady_clock::time_point start) {
    Watch watch;
    bool killed = false;
    for (bool ended = false; !ended;) {
        // Woken by output, by the end of the process or by a cancel; otherwise when the limits
        // must be looked at.
        int timeout = checkLimits(tree, limits, start, killed, watch);
        killed = killed || watch.cpu_exceeded || watch.wall_exceeded;
        if (exit_fd < 0) timeout = timeout < 0 ? 5 : std::min(timeout, 5);
        pollfd watched[4];
        int stream_of[4] = {-1, -1, -1, -1};
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i)
            if (streams.fds[i] >= 0) {
                stream_of[count] = i;
                watched[count++] = {streams.fds[i], POLLIN, 0};
            }
        if (exit_fd >= 0) watched[count++] = {exit_fd, POLLIN, 0};
        if (!watch.interrupted) watched[count++] = {cancelDescriptor(), POLLIN, 0};
        // After EINTR the revents are still 0, so no stream is read and the pass goes on to the
        // checks below.
        if (poll(watched, count, timeout) < 0 && errno != EINTR) break;
        for (nfds_t i = 0; i < count; ++i) {
            const int s = stream_of[i];
            // Any event counts, as a hang-up without data may come without POLLIN; readSome then
            // reports the end.
            if (s >= 0 && watched[i].revents != 0 &&
                !readSome(streams.fds[s], *streams.texts[s], streams.keep))
                streams.own->close(streams.fds[s]);
        }
        if (runsCancelled() && !watch.interrupted) {
            watch.interrupted = killed = true;
            tree.killAll();
        }
        ended = hasEnded(tree.pid());
    }
    return watch;
}

void drainStreams(RunStreams& streams) {
    for (int i = 0; i < 2; ++i)
        while (streams.fds[i] >= 0) {
            pollfd probe = {streams.fds[i], POLLIN, 0};
            // Silence for 100 ms counts as the end, so a quiet process still holding the write end
            // cannot block this.
            if (poll(&probe, 1, 100) <= 0 ||
                !readSome(streams.fds[i], *streams.texts[i], streams.keep))
                streams.own->close(streams.fds[i]);
        }
}

}  // namespace runner
