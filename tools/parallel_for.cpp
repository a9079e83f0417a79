/*
 * Hands the indexes below count to threads through a shared counter, stops handing them out after
 * a failure, and rethrows the first stored exception once the threads are joined.
 */
#include "parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace package_build {

void parallelFor(size_t count, int jobs, const std::function<void(size_t)>& body) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex error_mutex;
    std::vector<std::thread> threads;
    // Jobs below 1 count as 1, and the items cap the threads: 8 jobs for 3 items start 3, no items
    // start none.
    const size_t thread_count = std::min(static_cast<size_t>(std::max(jobs, 1)), count);
    for (size_t t = 0; t < thread_count; ++t) {
        threads.emplace_back([&] {
            for (size_t item; !failed && (item = next++) < count;) {
                try {
                    body(item);
                } catch (...) {
                    std::lock_guard<std::mutex> lock(error_mutex);
                    if (!error) error = std::current_exception();
                    failed = true;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace package_build
