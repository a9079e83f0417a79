// package_build --new: a small problem folder that builds green as it stands, for a setter to
// start from.
#pragma once

#include <filesystem>

namespace package_build {

// Writes the template problem into dir, which must be missing or an empty folder; anything
// else is refused with a Error and left as it was. The folder is written beside dir and
// moved there complete, so a failure leaves nothing half-written.
void writeNewProblem(const std::filesystem::path& dir);

}  // namespace package_build
