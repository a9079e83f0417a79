#include "tools/core/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using package_build::TaskPool;

TEST(TaskPool, ForEachRunsEveryItemOnce) {
    for (int jobs : {1, 3, 64}) {
        std::vector<std::atomic<int>> runs(100);
        TaskPool pool(jobs);
        pool.forEach(
            runs.size(), [&](size_t item) { ++runs[item]; }, nullptr);
        for (size_t item = 0; item < runs.size(); ++item)
            EXPECT_EQ(runs[item], 1) << jobs << " jobs, item " << item;
    }
}

// With several jobs the first items run at once; the item after them fails. The error comes
// back to the caller once the items running have stopped, and no further items are handed out.
TEST(TaskPool, ForEachPassesOnAnErrorFromOneOfSeveralJobs) {
    for (int jobs : {2, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        const size_t count = 10000;
        std::atomic<int> arrived{0}, running{0}, started{0};
        std::atomic<bool> all_at_once{false};
        auto body = [&](size_t item) {
            ++started;
            ++running;
            if (item < static_cast<size_t>(jobs)) {
                ++arrived;
                const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (arrived < jobs && std::chrono::steady_clock::now() < give_up)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (arrived == jobs) all_at_once = true;
            } else if (item == static_cast<size_t>(jobs)) {
                --running;
                throw std::runtime_error("item " + std::to_string(item) + " failed");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --running;
        };
        TaskPool pool(jobs);
        try {
            pool.forEach(count, body, nullptr);
            ADD_FAILURE() << "the error was lost";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "item " + std::to_string(jobs) + " failed");
        }
        EXPECT_TRUE(all_at_once) << "the first items never ran at the same time";
        EXPECT_EQ(running, 0) << "items still running after the call returned";
        EXPECT_LT(started, static_cast<int>(count) / 2);
    }
}

// Every item runs although some fail, and the failure of the first failing item comes back,
// though a later one failed first; the pool goes on.
TEST(TaskPool, ForEachInOrderRunsEveryItemAndThrowsTheFirstFailingItemsError) {
    TaskPool pool(2);
    std::atomic<bool> late_failed{false};
    std::vector<std::atomic<int>> runs(50);
    try {
        pool.forEachInOrder(
            runs.size(),
            [&](size_t item) {
                ++runs[item];
                if (item == 40) {
                    late_failed = true;
                    throw std::runtime_error("item 40 failed");
                }
                if (item == 3) {
                    // Fails only once item 40 has.
                    const auto give_up =
                        std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (!late_failed && std::chrono::steady_clock::now() < give_up)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    throw std::runtime_error("item 3 failed");
                }
            },
            nullptr);
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "item 3 failed");
    }
    EXPECT_TRUE(late_failed);
    for (size_t item = 0; item < runs.size(); ++item) EXPECT_EQ(runs[item], 1) << "item " << item;
    EXPECT_FALSE(pool.failed());
}

// One job, held by a first task until everything else is queued: the rest then runs by cost,
// largest first, across batches, and at equal cost in the order queued.
TEST(TaskPool, TakesTheCostliestQueuedTaskFirst) {
    TaskPool pool(1);
    std::promise<void> queued;
    std::shared_future<void> all_queued = queued.get_future().share();
    auto held = pool.submit(
        1, [&](size_t) { all_queued.wait(); }, [](size_t) { return 9.0; });
    std::mutex mutex;
    std::string order;
    auto record = [&](char batch) {
        return [&, batch](size_t item) {
            std::lock_guard<std::mutex> lock(mutex);
            order += batch + std::to_string(item) + " ";
        };
    };
    const double a_costs[] = {1, 5, 1}, b_costs[] = {3, 5};
    auto a = pool.submit(3, record('a'), [&](size_t item) { return a_costs[item]; });
    auto b = pool.submit(2, record('b'), [&](size_t item) { return b_costs[item]; });
    auto c = pool.submit(1, record('c'), [](size_t) { return 2.0; });
    queued.set_value();
    for (const auto& batch : {held, a, b, c}) pool.wait(batch);
    EXPECT_EQ(order, "a1 b1 b0 c0 a0 a2 ");
}

// A task that fails ends the pool: every wait throws the first failure, the queued tasks are
// dropped, and later batches are not run.
TEST(TaskPool, AFailureEndsEveryWaitAndDropsTheQueuedTasks) {
    TaskPool pool(2);
    std::atomic<int> started{0};
    auto other = pool.submit(
        1000,
        [&](size_t) {
            ++started;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        nullptr);
    auto failing = pool.submit(
        1,
        [&](size_t) {
            ++started;
            throw std::runtime_error("task 0 failed");
        },
        [](size_t) { return 10.0; });
    for (const auto& batch : {failing, other}) {
        try {
            pool.wait(batch);
            ADD_FAILURE() << "the failure was lost";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "task 0 failed");
        }
    }
    EXPECT_LT(started, 500);
    std::atomic<bool> ran{false};
    EXPECT_THROW(pool.forEach(
                     3, [&](size_t) { ran = true; }, nullptr),
                 std::runtime_error);
    EXPECT_FALSE(ran);
}

// A stage beside the jobs that fails fails the pool: its tasks are dropped and the failure
// comes back to whoever asks.
TEST(TaskPool, AFailureBesideTheJobsFailsThePool) {
    package_build::TaskPool pool(2);
    EXPECT_NO_THROW(pool.throwIfFailed());
    std::thread stage = pool.alongside([&] {
        pool.forEach(
            3, [](size_t) {}, nullptr);
        throw std::runtime_error("stage failed");
    });
    stage.join();
    EXPECT_TRUE(pool.failed());
    try {
        pool.throwIfFailed();
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "stage failed");
    }
}

}  // namespace
