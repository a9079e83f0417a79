/*
 * Puts the outcome of a check or of one program run into words, and builds the shell command that
 * feeds a file to a program.
 */
#include "tools/checks/check_result.h"

#include <algorithm>

namespace package_build {

void to_json(Json& json, const CheckFinding& finding) {
    json = {{"what", finding.what}, {"reproduce", finding.reproduce}};
}

// The order is the ranking: a check that did not run is "off" whatever it lists, and a single
// problem outweighs all warnings.
std::string CheckResult::status() const {
    if (!ran) return "off";
    if (!problems.empty()) return "FAILED";
    return warnings.empty() ? "ok" : "warning";
}

std::string validatorEnd(const ProgramRun& program) {
    const runner::RunOutcome& run = program.run;
    if (!run.started) return "could not start: " + run.error;
    if (run.timeExceeded()) return "over the time limit";
    if (run.signal) return "killed by signal " + std::to_string(run.signal);
    if (run.exit_code == 0)
        return program.output.empty() ? "accepted"
                                      : "accepted, printing " + runner::firstLine(program.output);
    std::string said = runner::firstLine(program.output);
    if (run.exit_code == 3) return "rejected: " + said;
    return "exit code " + std::to_string(run.exit_code) + (said.empty() ? "" : ": " + said);
}

// Stricter than validatorEnd, which words exit code 3 as rejected whatever was printed. Here the
// output must also begin with "FAIL "; rfind from position 0 looks nowhere else.
bool rejected(const ProgramRun& program) {
    const runner::RunOutcome& run = program.run;
    return run.started && !run.timeExceeded() && run.signal == 0 && run.exit_code == 3 &&
           program.output.rfind("FAIL ", 0) == 0;
}

std::string shellWord(const std::string& text) {
    if (!text.empty() &&
        text.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./+-") ==
            std::string::npos)
        return text;
    std::string q = "'";
    // A quote cannot stand within single quotes, so it closes them, follows escaped and reopens
    // them: it's becomes 'it'\''s'. Empty text becomes '', which keeps it a word.
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string feedCommand(const std::string& program, const std::string& file) {
    return shellWord(program) + " < " + shellWord(file);
}

}  // namespace package_build
