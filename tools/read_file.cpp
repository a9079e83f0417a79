#include "read_file.h"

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

}  // namespace runner
