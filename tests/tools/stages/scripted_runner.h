// A ProgramRunner that starts nothing: each call is recorded and answered by the rule for its
// program (argv[0], as the stage names it), which may also write what the program would (its
// standard output, a file in its folder). A call without a rule could not start. With it a stage
// is tested in milliseconds on the outcomes that are hard to bring about for real: a time-out, a
// memory budget spent, a crash, an output refused.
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
};

}  // namespace scripted
