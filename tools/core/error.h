// How the tool says that something failed, in one way: a failure that stops what was asked
// throws Error, or a kind of it where a caller may want to tell it apart (ManifestError,
// FolderError, ExportError, ...); main prints "package_build: " and the message, and the build
// exits with status 2. Where failing is one of the normal outcomes (an output refused, a program
// the export cannot hold), the function returns its reason as a Refusal instead: nothing when all
// went well.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace package_build {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why something did not go well, in words; nothing when it went well.
using Refusal = std::optional<std::string>;

}  // namespace package_build
