#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QThread>

// Pictures decoded side by side for a handler that must have them before it
// returns (a page of the preview, the pages of a print job drawn in order).
// It is the second half of the threading idiom written in Job.h.
namespace snapwell {

template <class Result>
class DecodePool {
public:
    static constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

    // `decode(i)` makes item i of `count` on a worker thread. It holds by
    // value everything it reads (paths, sizes), never a window's object.
    // At most `ahead` items past the one the handler waits for are decoded
    // and waiting; `workers` 0 means one per core.
    DecodePool(std::size_t count, std::function<Result(std::size_t)> decode, int workers = 0,
               std::size_t ahead = kAll)
        : m_decode(std::move(decode)), m_ahead(std::max<std::size_t>(1, ahead)), m_state(count, State::Waiting),
          m_results(count)
    {
        if (workers <= 0)
            workers = std::max(1, QThread::idealThreadCount());
        const std::size_t n = std::min(static_cast<std::size_t>(workers), count);
        for (std::size_t i = 0; i < n; ++i) {
            std::unique_ptr<QThread> t(QThread::create([this] { Work(); }));
            t->setObjectName(QStringLiteral("decode"));
            t->start();
            m_workers.push_back(std::move(t));
        }
    }

    // Items not taken are dropped; a worker finishes the item it is on and stops.
    ~DecodePool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
        for (auto& t : m_workers)
            t->wait();
    }

    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // Item `index`, once decoded. Items come in rising order, skipping any;
    // an item no worker has begun is decoded here rather than waited for.
    Result Take(std::size_t index)
    {
        if (index >= m_state.size())
            return Result{};
        std::unique_lock lock(m_mutex);
        Wanted(index);
        if (m_state[index] == State::Waiting) {
            m_state[index] = State::Taken;
            lock.unlock();
            Result r = m_decode(index);
            lock.lock();
            Wanted(index + 1);
            return r;
        }
        m_changed.wait(lock, [&] { return m_state[index] != State::Decoding; });
        if (m_state[index] != State::Ready)
            return Result{};  // taken before
        Result r = std::move(*m_results[index]);
        m_results[index].reset();
        m_state[index] = State::Taken;
        Wanted(index + 1);
        return r;
    }

private:
    enum class State { Waiting, Decoding, Ready, Taken };

    // Under the lock: the handler needs nothing below `index` any more.
    void Wanted(std::size_t index)
    {
        m_firstWanted = std::max(m_firstWanted, index);
        m_changed.notify_all();
    }

    void Work()
    {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                for (;;) {
                    if (m_cancelled)
                        return;
                    m_next = std::max(m_next, m_firstWanted);
                    while (m_next < m_state.size() && m_state[m_next] != State::Waiting)
                        ++m_next;
                    if (m_next >= m_state.size())
                        return;
                    if (m_next - m_firstWanted < m_ahead)
                        break;
                    m_changed.wait(lock);
                }
                index = m_next++;
                m_state[index] = State::Decoding;
            }
            Result r = m_decode(index);
            {
                std::lock_guard lock(m_mutex);
                m_results[index] = std::move(r);
                m_state[index] = State::Ready;
            }
            m_changed.notify_all();
        }
    }

    const std::function<Result(std::size_t)> m_decode;
    const std::size_t m_ahead;

    std::mutex m_mutex;  // guards everything below but the threads
    std::condition_variable m_changed;
    bool m_cancelled = false;
    std::size_t m_firstWanted = 0;  // items below it are not needed any more
    std::size_t m_next = 0;         // where the workers look for the next item
    std::vector<State> m_state;
    std::vector<std::optional<Result>> m_results;
    std::vector<std::unique_ptr<QThread>> m_workers;
};

}  // namespace snapwell
