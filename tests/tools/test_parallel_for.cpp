/*
 * Checks that parallelFor calls its body once for each index and hands an exception from a worker
 * back to the caller. Atomic counters, updated inside the body, are read after the call returns or
 * throws.
 */
#include "parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using package_build::parallelFor;

namespace {

TEST(ParallelFor, RunsEveryItemOnce) {
    for (int jobs : {1, 3, 64}) {
        // Atomic counters, because an item handed to two threads at once could lose an increment
        // in a plain int and go unnoticed.
        std::vector<std::atomic<int>> runs(100);
        parallelFor(runs.size(), jobs, [&](size_t item) { ++runs[item]; });
        for (size_t item = 0; item < runs.size(); ++item)
            EXPECT_EQ(runs[item], 1) << jobs << " jobs, item " << item;
    }
}

// With several jobs the first items run at once; the item after them fails. The error comes
// back to the caller once every thread has stopped, and no further items are handed out.
TEST(ParallelFor, PassesOnAnErrorFromOneOfSeveralJobs) {
    for (int jobs : {2, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        const size_t count = 10000;
        std::atomic<int> arrived{0}, running{0}, started{0};
        std::atomic<bool> all_at_once{false};
        auto body = [&](size_t item) {
            ++started;
            ++running;
            // The first items wait for each other: with 2 jobs, items 0 and 1 must both be running
            // before either goes on, and item 2 throws.
            if (item < static_cast<size_t>(jobs)) {
                ++arrived;
                // The deadline turns a run without real concurrency into a failed check instead of
                // an endless wait.
                const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (arrived < jobs && std::chrono::steady_clock::now() < give_up)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (arrived == jobs) all_at_once = true;
            } else if (item == static_cast<size_t>(jobs)) {
                // The throw skips the decrement at the end of the body, so it is done here to keep
                // the count right.
                --running;
                throw std::runtime_error("item " + std::to_string(item) + " failed");
            }
            // Slows the items down, so the other threads cannot work through all 10000 before the
            // error takes effect.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --running;
        };
        try {
            parallelFor(count, jobs, body);
            ADD_FAILURE() << "the error was lost";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "item " + std::to_string(jobs) + " failed");
        }
        EXPECT_TRUE(all_at_once) << "the first items never ran at the same time";
        EXPECT_EQ(running, 0) << "items still running after the call returned";
        EXPECT_LT(started, static_cast<int>(count) / 2);
    }
}

}  // namespace
