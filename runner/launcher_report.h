// What the launcher (run_launcher.cpp) tells the runner of the program it started, and where:
// one line on descriptor kLauncherReportFd, "<wait status> <CPU microseconds> <peak KiB>": the
// program's wait status, the CPU time of every process of the run that the launcher reaped, the
// largest peak among them. Written and read only here. Header only: the launcher links nothing
// else of the runner.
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
};

// The report as one line; fits 128 bytes.
inline std::string formatLauncherReport(const LauncherReport& report) {
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%d %lld %ld\n", report.status,
                                     report.cpu_microseconds, report.peak_kib);
    return std::string(line, static_cast<size_t>(length));
}

// The report in text; nothing when the launcher wrote none (killed with the program).
inline std::optional<LauncherReport> parseLauncherReport(const std::string& text) {
    LauncherReport report;
    if (std::sscanf(text.c_str(), "%d %lld %ld", &report.status, &report.cpu_microseconds,
                    &report.peak_kib) != 3)
        return std::nullopt;
    return report;
}

}  // namespace runner
