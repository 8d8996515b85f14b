#pragma once

#include <algorithm>

#include <QElapsedTimer>
#include <QTimer>

// The longest pause of this thread's event loop while the meter runs: a
// timer ticks every 5 ms and the widest gap between two ticks is kept, the
// gap still open counted too. A window that does disk work in a handler
// shows it here as one long gap.
namespace snapwell::test {

class StallMeter {
public:
    StallMeter()
    {
        m_tick.setInterval(5);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_tick.start();
    }
    // The longest pause so far, in milliseconds.
    qint64 Longest() const { return m_tick.isActive() ? std::max(m_longest, m_sinceTick.elapsed()) : m_longest; }
    // Ends the measure; Longest() keeps its value from here on.
    void Stop()
    {
        m_longest = Longest();
        m_tick.stop();
    }

private:
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

}  // namespace snapwell::test
