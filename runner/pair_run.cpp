#include "runner/pair_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "runner/cancel.h"
#include "runner/process_stat.h"
#include "runner/run_start.h"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A write into a pipe whose reader is gone raises SIGPIPE, which would end the build: held back in
// this thread while the pair runs, and the ones raised taken before it is let through again.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld() {
        const timespec none{0, 0};
        if (!sigismember(&before_, SIGPIPE))
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_, before_;
};

// One way of the exchange: what one side writes, read from its output's pipe and written into the
// other's input's pipe, a piece at a time. The runner holds at most one piece, so that a side that
// writes faster than the other reads blocks as on a pipe of its own, and memory stays bounded.
struct Relay {
    int from = -1, to = -1;  // the runner's ends, non-blocking; -1 once closed
    bool to_submission = false;
    std::string piece;
    size_t written = 0;
    uint64_t bytes = 0;       // read from the writer so far
    bool from_ended = false;  // the writer's end of the stream came
    bool end_passes = false;  // its end may reach the reader once the piece is written
    bool dropping = false;    // the reader is gone: what comes is read and dropped

    bool wantsRead() const { return from >= 0 && (dropping || written == piece.size()); }
    bool wantsWrite() const { return to >= 0 && written < piece.size(); }
};

// The reader takes no more: what the writer sends from now on is read and dropped.
void stopPassing(Relay& relay, Descriptors& own) {
    relay.dropping = true;
    relay.piece.clear();
    relay.written = 0;
    own.close(relay.to);
}

struct Transcript {
    std::vector<PairMessage>* messages;
    size_t cap, kept = 0;
    void keep(bool to_submission, const char* bytes, size_t size) {
        const size_t taken = std::min(size, cap - kept);
        if (taken == 0) return;
        if (messages->empty() || messages->back().to_submission != to_submission)
            messages->push_back({to_submission, ""});
        messages->back().bytes.append(bytes, taken);
        kept += taken;
    }
};

void readPiece(Relay& relay, Descriptors& own, Transcript& transcript) {
    char buffer[1 << 16];
    const ssize_t got = read(relay.from, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
        relay.from_ended = true;
        own.close(relay.from);
        return;
    }
    const size_t size = static_cast<size_t>(got);
    relay.bytes += size;
    transcript.keep(relay.to_submission, buffer, size);
    if (relay.dropping) return;
    relay.piece.assign(buffer, size);
    relay.written = 0;
}

void writePiece(Relay& relay, Descriptors& own) {
    const ssize_t put =
        write(relay.to, relay.piece.data() + relay.written, relay.piece.size() - relay.written);
    if (put < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (put < 0) {  // the reader closed its input (EPIPE)
        stopPassing(relay, own);
        return;
    }
    relay.written += static_cast<size_t>(put);
}

// The writer's end passed on to the reader, once it came, may pass and the piece is written.
void passEnd(Relay& relay, Descriptors& own) {
    if (relay.to >= 0 && relay.from_ended && relay.end_passes &&
        relay.written == relay.piece.size())
        own.close(relay.to);
}

// Whether a process of the run's program still runs and is not on its way out: then the end of
// its output came from a close of its own, not from its exit (the kernel marks a process as
// exiting before it closes its descriptors).
bool programRuns(const StartedRun& run) {
    constexpr unsigned long long kExiting = 0x4;  // PF_EXITING
    for (pid_t pid : run.programProcesses()) {
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->state != 'Z' && stat->state != 'X' && (stat->flags & kExiting) == 0)
            return true;
    }
    return false;
}

struct Side {
    std::optional<StartedRun> run;
    Watch watch;
    bool killed = false;  // ended by the runner: its limits need no more looks
    bool ended = false;   // its run's process has ended (not yet reaped)
    bool by_pair = false;
    Clock::time_point ended_at;
};

// The runner ends the side for the pair's sake, unless it ended or was ended already.
void endForThePair(Side& side) {
    if (side.ended || side.killed) return;
    side.killed = side.by_pair = true;
    side.run->tree().killAll();
}

// How the run's process ended, where it has: exited with the code (the launcher and the sandbox
// pass the program's on), else -1; nothing while it runs. It stays unreaped.
std::optional<int> endOf(pid_t pid) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != pid)
        return std::nullopt;
    return info.si_code == CLD_EXITED ? info.si_status : -1;
}

Redirects pairRedirects(const PairSide& side) {
    Redirects redirects = side.redirects;
    redirects.stdin_path = "/dev/null";
    redirects.stdout_path.clear();
    redirects.streams_in_folder = false;
    return redirects;
}

PairEnd endOfSide(Side& side, bool& cancelled) {
    PairEnd end;
    end.ended_by_pair = side.by_pair;
    end.wall_seconds = std::chrono::duration<double>(side.ended_at - side.run->start()).count();
    try {
        end.run = side.run->finish(side.watch);
    } catch (const Cancelled&) {
        cancelled = true;
    }
    return end;
}

}  // namespace

PairOutcome runPair(const PairSide& interactor, const PairSide& submission,
                    const PairLimits& limits) {
    if (runsCancelled()) throw Cancelled();
    PairOutcome outcome;
    const PipeSignalHeld held;
    Descriptors own;
    // Each side's standard input and output: [read end, write end].
    int to_interactor[2], from_interactor[2], to_submission[2], from_submission[2];
    for (int* ends : {to_interactor, from_interactor, to_submission, from_submission}) {
        if (pipe2(ends, O_CLOEXEC) != 0) {
            outcome.interactor.run.error = std::string("pipe: ") + std::strerror(errno);
            return outcome;
        }
        own.add(ends[0]);
        own.add(ends[1]);
    }
    Side sides[2];
    Side& in = sides[0];
    Side& sub = sides[1];
    in.run.emplace(interactor.argv, interactor.cwd, pairRedirects(interactor), interactor.limits,
                   interactor.isolation, PairStreams{to_interactor[0], from_interactor[1]});
    own.close(to_interactor[0]);
    own.close(from_interactor[1]);
    if (!in.run->started()) {
        outcome.interactor.run = in.run->outcome();
        outcome.submission.run.error = "not started: the interactor did not start";
        return outcome;
    }
    sub.run.emplace(submission.argv, submission.cwd, pairRedirects(submission), submission.limits,
                    submission.isolation, PairStreams{to_submission[0], from_submission[1]});
    own.close(to_submission[0]);
    own.close(from_submission[1]);
    bool cancelled = false;
    if (!sub.run->started()) {
        outcome.submission.run = sub.run->outcome();
        outcome.first = PairFirst::submission;
        endForThePair(in);
        in.ended_at = Clock::now();
        outcome.interactor = endOfSide(in, cancelled);
        if (cancelled) throw Cancelled();
        return outcome;
    }
    for (int fd : {from_interactor[0], to_submission[1], from_submission[0], to_interactor[1]})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    Relay to_sub, to_in;
    to_sub.from = from_interactor[0];
    to_sub.to = to_submission[1];
    to_sub.to_submission = true;
    to_in.from = from_submission[0];
    to_in.to = to_interactor[1];
    Transcript transcript{&outcome.transcript, limits.transcript_bytes};
    const Clock::time_point start = Clock::now();
    bool first_seen = false, interrupted = false;
    // The side the runner ends for a limit of its own ends first, before the other it ends with.
    auto endsFirst = [&](const Side& side) {
        if (first_seen) return;
        first_seen = true;
        outcome.first = &side == &in ? PairFirst::interactor : PairFirst::submission;
    };
    while (!(in.ended && sub.ended)) {
        int timeout = -1;
        auto sooner = [&timeout](int ms) {
            if (ms >= 0) timeout = timeout < 0 ? ms : std::min(timeout, ms);
        };
        // A side over a limit of its own is ended with the other.
        for (Side* side : {&in, &sub}) {
            if (side->ended) continue;
            sooner(checkLimits(side->run->tree(), side->run->limits(), side->run->start(),
                               side->killed, side->watch));
            if (!side->killed && (side->watch.cpu_exceeded || side->watch.wall_exceeded)) {
                side->killed = true;
                endsFirst(*side);
                endForThePair(side == &in ? sub : in);
            }
        }
        if (limits.wall_seconds > 0 && !outcome.wall_exceeded) {
            const double left = limits.wall_seconds - secondsSince(start);
            if (left < 0) {
                outcome.wall_exceeded = true;
                endForThePair(in);
                endForThePair(sub);
            } else {
                sooner(static_cast<int>(left * 1000) + 1);
            }
        }
        // What to wait for: each side's end and standard error, each way's pipes, a cancel.
        enum Kind { exit_of, stream_of, relay_from, relay_to, cancel };
        struct Watched {
            Kind kind;
            Side* side;
            int stream;
            Relay* relay;
        } what[12];
        pollfd fds[12];
        nfds_t count = 0;
        auto watch = [&](int fd, short events, Watched entry) {
            what[count] = entry;
            fds[count++] = {fd, events, 0};
        };
        for (Side* side : {&in, &sub}) {
            if (!side->ended && side->run->exitFd() >= 0)
                watch(side->run->exitFd(), POLLIN, {exit_of, side, 0, nullptr});
            if (!side->ended && side->run->exitFd() < 0) sooner(5);
            RunStreams& streams = side->run->streams();
            for (int s = 0; s < 2; ++s)
                if (streams.fds[s] >= 0)
                    watch(streams.fds[s], POLLIN, {stream_of, side, s, nullptr});
        }
        for (Relay* relay : {&to_sub, &to_in}) {
            if (relay->wantsRead()) watch(relay->from, POLLIN, {relay_from, nullptr, 0, relay});
            if (relay->wantsWrite()) watch(relay->to, POLLOUT, {relay_to, nullptr, 0, relay});
        }
        if (!interrupted) watch(cancelDescriptor(), POLLIN, {cancel, nullptr, 0, nullptr});
        if (poll(fds, count, timeout) < 0 && errno != EINTR) {
            // Cannot be waited for (no memory, say): both end.
            for (Side* side : {&in, &sub})
                if (!side->ended) {
                    side->killed = side->ended = true;
                    side->ended_at = Clock::now();
                    side->run->tree().killAll();
                }
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            const Watched& entry = what[i];
            if (entry.kind == stream_of) {
                RunStreams& streams = entry.side->run->streams();
                if (!readSome(streams.fds[entry.stream], *streams.texts[entry.stream],
                              streams.keep))
                    streams.own->close(streams.fds[entry.stream]);
            } else if (entry.kind == relay_from) {
                Relay& relay = *entry.relay;
                readPiece(relay, own, transcript);
                // The interactor closed its output: passed on at once where it runs on, else once
                // its end is seen.
                if (&relay == &to_sub && relay.from_ended && !in.ended)
                    relay.end_passes = programRuns(*in.run);
                if (&relay == &to_in && limits.submission_output_bytes > 0 &&
                    relay.bytes > limits.submission_output_bytes && !outcome.output_exceeded) {
                    outcome.output_exceeded = true;
                    if (!sub.ended && !sub.killed) {
                        sub.killed = true;
                        endsFirst(sub);
                        sub.run->tree().killAll();
                    }
                    endForThePair(in);
                }
            } else if (entry.kind == relay_to) {
                writePiece(*entry.relay, own);
            }
        }
        if (runsCancelled() && !interrupted) {
            interrupted = true;
            for (Side* side : {&in, &sub}) {
                side->watch.interrupted = side->killed = true;
                side->run->tree().killAll();
            }
        }
        // The ends, the interactor's looked at first: of two seen at once, neither caused the
        // other (each side sees the other's end only once it is recorded here).
        for (Side* side : {&in, &sub}) {
            if (side->ended) continue;
            const std::optional<int> code = endOf(side->run->tree().pid());
            if (!code) continue;
            side->ended = true;
            side->ended_at = Clock::now();
            endsFirst(*side);
            if (side == &in) {
                // Its verdict is in, unless it accepted: the submission need not run on.
                if (in.killed || *code != 42) endForThePair(sub);
                stopPassing(to_in, own);
                to_sub.end_passes = true;
            } else {
                stopPassing(to_sub, own);
                to_in.end_passes = true;
            }
        }
        passEnd(to_sub, own);
        passEnd(to_in, own);
    }
    outcome.interactor = endOfSide(in, cancelled);
    outcome.submission = endOfSide(sub, cancelled);
    if (cancelled) throw Cancelled();
    outcome.interactor.bytes_sent = to_sub.bytes;
    outcome.submission.bytes_sent = to_in.bytes;
    return outcome;
}

}  // namespace runner
