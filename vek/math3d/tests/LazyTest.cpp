/*
 * Checks that a Lazy value runs its function on the first GetValue call, keeps the result and
 * hands out that same stored object from then on. The wrapped lambdas count their own calls, so
 * the number of computations is checked next to the value. The cases cover an empty function,
 * racing readers, a function that throws, and copies taken before and after the computation.
 */
#include "vek/math3d/Lazy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Lazy, EmptyFunctionIsRejectedWithItsName)
{
    try {
        vek::Lazy<int> lazy{std::function<int()>()};
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("i_function must be callable.", error.what());
    }
}

TEST(Lazy, ComputesOnFirstReadOnly)
{
    int calls = 0;
    vek::Lazy<std::string> lazy([&calls] {
        ++calls;
        return std::string("value");
    });
    EXPECT_EQ(0, calls);
    EXPECT_EQ("value", lazy.GetValue());
    EXPECT_EQ("value", lazy.GetValue());
    EXPECT_EQ(1, calls);
    // Equal addresses show that both reads refer to one stored object and not to equal copies.
    EXPECT_EQ(&lazy.GetValue(), &lazy.GetValue());
}

TEST(Lazy, ManyThreadsSeeOneComputationAndOneValue)
{
    std::atomic<int> calls{0};
    std::atomic<bool> go{false};
    vek::Lazy<std::vector<int>> lazy([&calls] {
        ++calls;
        // Yielding in mid-computation gives the other threads a chance to enter GetValue before
        // the result is stored.
        std::this_thread::yield();
        return std::vector<int>(1000, 7);
    });

    std::vector<const std::vector<int>*> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            // All threads wait for the flag so that their first reads overlap; otherwise an early
            // thread could finish the computation before the last one is started.
            while (!go.load()) {
                std::this_thread::yield();
            }
            // Each thread writes only its own element of a vector that is already at full size, so
            // no lock is needed.
            seen[i] = &lazy.GetValue();
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(1, calls.load());
    for (const std::vector<int>* value : seen) {
        ASSERT_EQ(seen.front(), value);
        EXPECT_EQ(1000u, value->size());
        EXPECT_EQ(7, value->back());
    }
}

TEST(Lazy, FunctionThatThrowsIsCalledAgainOnNextRead)
{
    int calls = 0;
    vek::Lazy<int> lazy([&calls] {
        if (++calls == 1) {
            throw std::runtime_error("first call fails");
        }
        return 42;
    });
    EXPECT_THROW(lazy.GetValue(), std::runtime_error);
    EXPECT_EQ(42, lazy.GetValue());
    EXPECT_EQ(2, calls);
}

TEST(Lazy, CopyOfComputedValueCallsNoFunction)
{
    int calls = 0;
    // The result tells which call produced it: 10 for the first, 20 for the second.
    vek::Lazy<int> original([&calls] { return ++calls * 10; });
    EXPECT_EQ(10, original.GetValue());

    const vek::Lazy<int> copy(original);
    EXPECT_EQ(10, copy.GetValue());
    EXPECT_EQ(1, calls);
}

TEST(Lazy, CopyOfUncomputedValueComputesItsOwn)
{
    int calls = 0;
    vek::Lazy<int> original([&calls] { return ++calls * 10; });

    const vek::Lazy<int> copy(original);
    // The copy took over the function, not a result. It is read first and gets 10, and the
    // original then runs the function again and gets 20.
    EXPECT_EQ(10, copy.GetValue());
    EXPECT_EQ(20, original.GetValue());
    EXPECT_EQ(2, calls);
}

} // namespace
