// The fields of /proc/<pid>/stat that the runner and its tests read, parsed in one place.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace runner {

struct ProcessStat {
    std::string name;  // the command name, at most 15 bytes, blanks and parentheses included
    char state = 0;    // R, S, D, Z, T, ...
    unsigned long long flags = 0;  // the kernel's PF_* flags of the process
    // CPU time in clock ticks: the process's own, and that of the children it has reaped.
    unsigned long long utime = 0, stime = 0, cutime = 0, cstime = 0;

    double ownSeconds() const { return static_cast<double>(utime + stime) / ticksPerSecond(); }
    double reapedSeconds() const { return static_cast<double>(cutime + cstime) / ticksPerSecond(); }
    static double ticksPerSecond() { return static_cast<double>(sysconf(_SC_CLK_TCK)); }
};

// The fields of a /proc/<pid>/stat text; nothing when the text is not one.
inline std::optional<ProcessStat> parseProcessStat(std::string_view text) {
    // The name in parentheses may hold blanks and parentheses; the fields follow the last ')'.
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
        close + 2 >= text.size())
        return std::nullopt;
    ProcessStat stat;
    stat.name = std::string(text.substr(open + 1, close - open - 1));
    stat.state = text[close + 2];
    // After the name: state (field 3) ... flags (field 9) ... utime, stime, cutime, cstime
    // (fields 14 to 17).
    const std::string rest(text.substr(close + 3));
    const char* at = rest.c_str();
    unsigned long long fields[14];  // fields 4 to 17
    for (unsigned long long& field : fields) {
        char* end = nullptr;
        field = std::strtoull(at, &end, 10);
        if (end == at) return std::nullopt;
        at = end;
    }
    stat.flags = fields[5];
    stat.utime = fields[10];
    stat.stime = fields[11];
    stat.cutime = fields[12];
    stat.cstime = fields[13];
    return stat;
}

// The stat of a process (also while it is a zombie) by system calls alone; nothing when it is
// gone or the text cannot be read.
inline std::optional<ProcessStat> readProcessStat(long pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[1024];
    const ssize_t got = read(fd, text, sizeof text);
    close(fd);
    if (got <= 0) return std::nullopt;
    return parseProcessStat(std::string_view(text, static_cast<size_t>(got)));
}

}  // namespace runner
