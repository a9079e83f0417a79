#include "read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace runner {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file makes operator<< set failbit on the target; only a failed read counts.
    if (in.peek() != std::ifstream::traits_type::eof() && !(bytes << in.rdbuf()))
        return std::nullopt;
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

std::string readKernelFile(const std::string& path) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1 << 20);)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

}  // namespace runner
