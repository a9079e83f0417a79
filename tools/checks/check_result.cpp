#include "check_result.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "report.h"

namespace package_build {
namespace {

std::string findingsJson(const std::vector<CheckFinding>& findings, const std::string& pad) {
    if (findings.empty()) return "[]";
    std::string json = "[";
    for (size_t i = 0; i < findings.size(); ++i)
        json += std::string(i ? "," : "") + "\n" + pad +
                "  {\"what\": " + jsonString(findings[i].what) +
                ", \"reproduce\": " + jsonString(findings[i].reproduce) + "}";
    return json + "\n" + pad + "]";
}

std::string findingLine(const char* kind, const CheckResult& check, const CheckFinding& finding) {
    std::string line = std::string(kind) + " " + check.title + ": " + finding.what;
    if (!finding.reproduce.empty()) line += "\n    reproduce: " + finding.reproduce;
    return line + "\n";
}

// The first line of a program's words, cut short for a message.
std::string firstLineOf(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.size() > 200 ? line.substr(0, 200) + "..." : line;
}

}  // namespace

std::string CheckResult::status() const {
    if (!ran) return "off";
    if (!problems.empty()) return "FAILED";
    return warnings.empty() ? "ok" : "warning";
}

std::string formatChecksTable(const std::vector<CheckResult>& checks) {
    size_t width = std::string("check").size();
    for (const CheckResult& check : checks) width = std::max(width, check.title.size());
    auto pad = [&](const std::string& text, size_t to) {
        return text + std::string(to > text.size() ? to - text.size() : 0, ' ');
    };
    std::string text = pad("check", width + 2) + pad("result", 9) + "what was checked\n";
    for (const CheckResult& check : checks) {
        std::string status = check.status();
        if (!check.problems.empty())
            status += " " + std::to_string(check.problems.size());
        else if (!check.warnings.empty())
            status += " " + std::to_string(check.warnings.size());
        text += pad(check.title, width + 2) + pad(status, 9) + check.summary + "\n";
    }
    for (const CheckResult& check : checks)
        for (const CheckFinding& finding : check.problems)
            text += findingLine("PROBLEM", check, finding);
    for (const CheckResult& check : checks)
        for (const CheckFinding& finding : check.warnings)
            text += findingLine("WARNING", check, finding);
    return text;
}

std::string formatChecksJson(const std::vector<CheckResult>& checks) {
    const std::string pad(4, ' '), inner = pad + "  ";
    std::string json;
    for (size_t c = 0; c < checks.size(); ++c) {
        const CheckResult& check = checks[c];
        json += std::string(c ? ",\n" : "") + pad + jsonString(check.key) + ": {\n";
        json += inner + "\"title\": " + jsonString(check.title) + ",\n";
        json += inner + "\"status\": " + jsonString(check.status()) + ",\n";
        json += inner + "\"summary\": " + jsonString(check.summary) + ",\n";
        json += inner + "\"problems\": " + findingsJson(check.problems, inner) + ",\n";
        json += inner + "\"warnings\": " + findingsJson(check.warnings, inner);
        if (!check.details.empty()) json += ",\n" + inner + check.details;
        json += "\n" + pad + "}";
    }
    return json;
}

void forEachInTurn(size_t count, const std::function<void(size_t)>& body) {
    for (size_t item = 0; item < count; ++item) body(item);
}

std::string validatorEnd(const ProgramRun& program) {
    const runner::RunOutcome& run = program.run;
    if (!run.started) return "could not start: " + run.error;
    if (run.timeExceeded()) return "over the time limit";
    if (run.signal) return "killed by signal " + std::to_string(run.signal);
    if (run.exit_code == 0)
        return program.output.empty() ? "accepted"
                                      : "accepted, printing " + firstLineOf(program.output);
    std::string said = firstLineOf(program.output);
    if (run.exit_code == 3) return "rejected: " + said;
    return "exit code " + std::to_string(run.exit_code) + (said.empty() ? "" : ": " + said);
}

bool rejected(const ProgramRun& program) {
    const runner::RunOutcome& run = program.run;
    return run.started && !run.timeExceeded() && run.signal == 0 && run.exit_code == 3 &&
           program.output.rfind("FAIL ", 0) == 0;
}

std::string decimals(double value, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", count, value);
    return text;
}

bool readBytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *bytes = text.str();
    return !in.bad();
}

std::string feedCommand(const std::string& program, const std::string& file) {
    auto quoted = [](const std::string& text) {
        if (text.find_first_not_of(
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./+-") ==
            std::string::npos)
            return text;
        std::string q = "'";
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    return quoted(program) + " < " + quoted(file);
}

}  // namespace package_build
