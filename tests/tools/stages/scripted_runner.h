// A ProgramRunner that starts nothing: each call is recorded and answered by the rule for its
// program (argv[0], as the stage names it), which may also write what the program would (its
// standard output, a file in its folder). A call without a rule could not start. With it a stage
// is tested in milliseconds on the outcomes that are hard to bring about for real: a time-out, a
// memory budget spent, a crash, an output refused. Pairs of an interactive problem are answered
// the same way, by the rule for the submission's program (onPair).
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/core/program_runner.h"

namespace scripted {

using package_build::ProgramCall;
using package_build::ProgramOutcome;

// Outcomes as the runner reports them.
inline ProgramOutcome exited(int code, const std::string& out = "", const std::string& err = "") {
    ProgramOutcome outcome;
    outcome.started = true;
    outcome.exit_code = code;
    outcome.out = out;
    outcome.err = err;
    outcome.cpu_seconds = 0.01;
    return outcome;
}
inline ProgramOutcome timedOut(double cpu_seconds) {
    ProgramOutcome outcome = exited(-1);
    outcome.signal = 9;
    outcome.cpu_exceeded = true;
    outcome.cpu_seconds = cpu_seconds;
    return outcome;
}
inline ProgramOutcome killed(int signal) {
    ProgramOutcome outcome = exited(-1);
    outcome.signal = signal;
    return outcome;
}
inline ProgramOutcome memorySpent() {
    ProgramOutcome outcome = killed(9);
    outcome.memory_exceeded = true;
    return outcome;
}

// A pair's ends as the runner reports them (runner/pair_run.h): each side's outcome, whether the
// runner ended it for the pair's sake, and which side ended first.
inline runner::PairEnd sideEnd(const ProgramOutcome& outcome, bool ended_by_pair = false) {
    runner::PairEnd end;
    end.run = outcome;
    end.wall_seconds = outcome.wall_seconds;
    end.ended_by_pair = ended_by_pair;
    return end;
}
inline runner::PairOutcome pairEnded(const runner::PairEnd& interactor,
                                     const runner::PairEnd& submission, runner::PairFirst first) {
    runner::PairOutcome outcome;
    outcome.interactor = interactor;
    outcome.submission = submission;
    outcome.first = first;
    return outcome;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Runner : public package_build::ProgramRunner {
public:
    using Rule = std::function<ProgramOutcome(const ProgramCall& call)>;
    // A pair's rule may also write what the interactor would (its feedback files, a pass's
    // nextpass.in): the call names the feedback folder among the interactor's arguments.
    using PairRule = std::function<runner::PairOutcome(const package_build::PairCall& call)>;

    // The rule for the program at path; a later rule for the same path replaces it.
    void on(const std::string& program, Rule rule) {
        std::lock_guard<std::mutex> lock(mutex_);
        rules_[program] = std::move(rule);
    }
    // A program that writes out on its standard output (or into the file of its folder named
    // file, where given) and ends with outcome.
    void writes(const std::string& program, const std::string& out, ProgramOutcome outcome,
                const std::string& file = "") {
        on(program, [=](const ProgramCall& call) {
            if (!file.empty())
                writeFile(call.folder / file, out);
            else if (!call.streams.stdout_path.empty())
                writeFile(call.streams.stdout_path, out);
            return outcome;
        });
    }

    // The rule for the pairs whose submission is the program at path; a later one replaces it.
    void onPair(const std::string& submission, PairRule rule) {
        std::lock_guard<std::mutex> lock(mutex_);
        pair_rules_[submission] = std::move(rule);
    }

    // A pair without a rule: its interactor could not start.
    runner::PairOutcome runPair(const package_build::PairCall& call) const override {
        PairRule rule;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pair_calls_.push_back(call);
            const auto found = pair_rules_.find(call.submission.argv.at(0));
            if (found != pair_rules_.end()) rule = found->second;
        }
        if (rule) return rule(call);
        runner::PairOutcome outcome;
        outcome.interactor.run.error = "no pair rule for " + call.submission.argv.at(0);
        return outcome;
    }
    std::vector<package_build::PairCall> pairCalls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pair_calls_;
    }

    ProgramOutcome run(const ProgramCall& call) const override {
        Rule rule;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(call);
            const auto found = rules_.find(call.argv.at(0));
            if (found != rules_.end()) rule = found->second;
        }
        if (!rule) {
            ProgramOutcome outcome;
            outcome.error = "no rule for " + call.argv.at(0);
            return outcome;
        }
        return rule(call);
    }

    // Every call so far, in the order made; those of one program.
    std::vector<ProgramCall> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<ProgramCall> callsOf(const std::string& program) const {
        std::vector<ProgramCall> found;
        for (const ProgramCall& call : calls())
            if (call.argv.at(0) == program) found.push_back(call);
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, Rule> rules_;
    mutable std::vector<ProgramCall> calls_;
    std::map<std::string, PairRule> pair_rules_;
    mutable std::vector<package_build::PairCall> pair_calls_;
};

}  // namespace scripted
