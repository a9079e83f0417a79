#include "tools/core/parallel_for.h"

#include <algorithm>

#include "tools/core/task_pool.h"

namespace package_build {

void parallelFor(size_t count, int jobs, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    // At equal cost the items are taken in order.
    TaskPool pool(static_cast<int>(std::min(static_cast<size_t>(std::max(jobs, 1)), count)));
    pool.forEach(count, body, nullptr);
}

}  // namespace package_build
