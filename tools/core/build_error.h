// A failure that stops the package build: main prints "package_build: " and the message, and the
// build exits with status 2.
#pragma once

#include <stdexcept>

namespace package_build {

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace package_build
