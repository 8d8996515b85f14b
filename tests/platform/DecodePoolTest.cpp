#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QThread>

#include "platform/DecodePool.h"

using namespace snapwell;

namespace {

// Stands for a picture decode: takes a moment, says who made it.
struct Made {
    std::size_t index = 0;
    QThread* thread = nullptr;
    bool valid = false;
};

struct Counter {
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::vector<int> times;  // decodes per index
};

std::function<Made(std::size_t)> Decoder(Counter* c, int ms)
{
    return [c, ms](std::size_t i) {
        c->started.fetch_add(1);
        QThread::msleep(static_cast<unsigned long>(ms));
        {
            std::lock_guard lock(c->mutex);
            ++c->times[i];
        }
        c->finished.fetch_add(1);
        return Made{i, QThread::currentThread(), true};
    };
}

std::unique_ptr<Counter> MakeCounter(std::size_t n)
{
    auto c = std::make_unique<Counter>();
    c->times.assign(n, 0);
    return c;
}

TEST(DecodePool, EveryItemOnceInOrderAndMostOnWorkers)
{
    // Worker counts below, at and above the number of items; a look-ahead of one and of all.
    const struct {
        int workers;
        std::size_t ahead;
    } cases[] = {{1, 1}, {2, 8}, {3, DecodePool<Made>::kAll}, {8, 2}, {0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "workers " << c.workers << " ahead " << c.ahead);
        constexpr std::size_t n = 24;
        auto counter = MakeCounter(n);
        std::set<QThread*> threads;
        {
            DecodePool<Made> pool(n, Decoder(counter.get(), 2), c.workers, c.ahead);
            // On a loaded machine the workers may not run before the taker asks; let
            // one finish first so "not all by the taker" does not depend on timing.
            for (int i = 0; i < 10000 && counter->finished.load() == 0; ++i)
                QThread::msleep(1);
            for (std::size_t i = 0; i < n; ++i) {
                const Made m = pool.Take(i);
                ASSERT_TRUE(m.valid);
                EXPECT_EQ(m.index, i);
                threads.insert(m.thread);
            }
            EXPECT_FALSE(pool.Take(n).valid);  // past the end
        }
        EXPECT_EQ(counter->times, std::vector<int>(n, 1));
        threads.erase(QThread::currentThread());
        EXPECT_GE(threads.size(), 1u);  // not all decoded by the taker
    }
}

TEST(DecodePool, DecodesNoMoreThanItsLookAheadWhileNothingIsTaken)
{
    auto counter = MakeCounter(50);
    const auto settle = [&](int expected) {
        for (int i = 0; i < 5000 && counter->finished.load() < expected; ++i)
            QThread::msleep(1);
        QThread::msleep(100);  // time for any decode past the bound
        return counter->finished.load();
    };
    DecodePool<Made> pool(50, Decoder(counter.get(), 1), 4, 3);
    EXPECT_EQ(settle(3), 3);
    ASSERT_TRUE(pool.Take(0).valid);
    EXPECT_EQ(settle(4), 4);  // items 1..3 wait: 0 was taken
}

TEST(DecodePool, SkippedAndRepeatedItemsNeverHang)
{
    auto counter = MakeCounter(10);
    DecodePool<Made> pool(10, Decoder(counter.get(), 1), 2, 2);
    EXPECT_EQ(pool.Take(6).index, 6u);
    EXPECT_EQ(pool.Take(2).index, 2u);  // left behind by the workers: made here
    EXPECT_FALSE(pool.Take(6).valid);   // already handed over
    EXPECT_EQ(pool.Take(9).index, 9u);
}

TEST(DecodePool, DestroyedMidWayStopsTheWorkersBeforeItReturns)
{
    // The window closes after the first picture: the workers finish the item
    // they are on and nothing runs once the destructor has returned.
    auto counter = MakeCounter(200);
    {
        DecodePool<Made> pool(200, Decoder(counter.get(), 5), 2);
        ASSERT_TRUE(pool.Take(0).valid);
    }
    const int finished = counter->finished.load();
    EXPECT_EQ(counter->started.load(), finished);
    EXPECT_LT(finished, 200);
    QThread::msleep(50);
    EXPECT_EQ(counter->finished.load(), finished);
    counter.reset();  // a worker still running would now write into freed memory (ASan)
    QThread::msleep(20);
}

}  // namespace
