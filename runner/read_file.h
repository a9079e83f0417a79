// Whole files as bytes, for the package build and the tests alike.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace runner {

// The bytes of the file at path; nothing when it cannot be opened or read.
std::optional<std::string> readFile(const std::string& path);

// Writes bytes to the file at path (created or emptied), checking every write, so that a full
// disk stops its caller rather than leaving a cut-off file; throws std::runtime_error
// "cannot write <path>: <reason>".
void writeFile(const std::string& path, const std::string& bytes);
// The same with the file's bytes given as pieces, one after the other.
void writeFile(const std::string& path, std::initializer_list<std::string_view> pieces);

// Writes size bytes of data to fd, again after a short write or an interruption; false, with
// errno set, when a write fails.
bool writeAll(int fd, const char* data, size_t size);

// Copies the file from to the file to (created or emptied) by plain reads and writes, so that a
// full disk says "No space left on device"; throws std::runtime_error naming the file and why.
void copyFile(const std::string& from, const std::string& to);

// The text of a small kernel file (under /proc or a control group), read by system calls
// alone: the process or group it describes may be gone meanwhile. Empty when it cannot be read.
std::string readKernelFile(const std::string& path);

// Writes text to a kernel file that exists (a control group's setting, a process's map) in one
// write, as the kernel takes it; false when it could not be opened or took less.
bool writeKernelFile(const std::string& path, const std::string& text);

}  // namespace runner
