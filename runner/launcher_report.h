// What the launcher (run_launcher.cpp) tells the runner of the program it started, and where:
// one line on descriptor kLauncherReportFd, "<wait status> <CPU microseconds> <peak KiB> <own CPU
// microseconds>" (own: the program's process itself, without what it waited for). Written and
// read only here. Header only: the launcher links nothing else of the runner.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace runner {

constexpr int kLauncherReportFd = 5;

struct LauncherReport {
    int status = 0;  // as wait() gives it
    long long cpu_microseconds = 0;
    long peak_kib = 0;
    long long own_microseconds = 0;
};

// The report as one line; fits 128 bytes.
inline std::string formatLauncherReport(const LauncherReport& report) {
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "%d %lld %ld %lld\n", report.status,
                      report.cpu_microseconds, report.peak_kib, report.own_microseconds);
    return std::string(line, static_cast<size_t>(length));
}

// The report in text; nothing when the launcher wrote none (killed with the program).
inline std::optional<LauncherReport> parseLauncherReport(const std::string& text) {
    LauncherReport report;
    if (std::sscanf(text.c_str(), "%d %lld %ld %lld", &report.status, &report.cpu_microseconds,
                    &report.peak_kib, &report.own_microseconds) != 4)
        return std::nullopt;
    return report;
}

}  // namespace runner
