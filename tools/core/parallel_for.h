// The build's thread pool: one call runs a body over a range of items on a number of threads.
#pragma once

#include <cstddef>
#include <functional>

namespace package_build {

// Runs body(0) ... body(count - 1) on up to jobs threads and returns when all have finished. The
// first exception stops the handing out of further items and is rethrown once every thread has
// finished; items already running complete.
void parallelFor(size_t count, int jobs, const std::function<void(size_t)>& body);

}  // namespace package_build
