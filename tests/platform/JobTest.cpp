/*
 * Checks that a Job run by JobThread works off the test's thread while its signals reach a
 * receiver on the test's thread, queued and in order, with the Finished signal last. It also
 * checks that Cancel ends a long run early, and that destroying a JobThread whose job is still
 * running does not return before Run does. CountingJob checks IsCancelled before each step. Its
 * firstStep flag lets a test wait until Run is really under way before cancelling or destroying.
 * It reports through m_returned when Run ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "platform/Job.h"

using namespace snapwell;

namespace {

// Counts to `steps`, one signal a step, until cancelled; the last signal
// says how far it got and on which thread it ran.
class CountingJob : public Job {
    Q_OBJECT
public:
    // returned may be null, in which case Run reports nothing there.
    explicit CountingJob(int steps, std::atomic<bool>* returned = nullptr) : m_steps(steps), m_returned(returned) {}
    void Run() override
    {
        int i = 0;
        // Cancellation is checked before each step, so on leaving the loop i counts the steps
        // already emitted; Finished reports that count.
        for (; i < m_steps && !IsCancelled(); ++i) {
            emit Step(i);
            // Set after the first Step, so a test waiting on it knows Run has begun and has not
            // yet been cancelled.
            if (i == 0)
                firstStep.store(true);
            // The 1 ms pause makes a million-step run last long enough for a cancel to land in the
            // middle of it.
            QThread::msleep(1);
        }
        ranOn = QThread::currentThread();
        emit Finished(i);
        // This store is the very last thing Run does, so a true value means Run has returned.
        if (m_returned)
            m_returned->store(true);
    }
    std::atomic<bool> firstStep{false};
    QThread* ranOn = nullptr;

signals:
    void Step(int i);
    void Finished(int reached);

private:
    int m_steps;
    std::atomic<bool>* m_returned;
};

TEST(JobThread, SignalsArriveQueuedInOrderAndTheFinishedSignalComesLast)
{
    auto owned = std::make_unique<CountingJob>(20);
    CountingJob* job = owned.get();
    // JobThread takes the job; the raw pointer stays for connecting and for reading ranOn
    // afterwards.
    JobThread thread(std::move(owned));
    std::vector<int> seen;
    QThread* deliveredOn = nullptr;
    QObject window;  // stands for the window: lives on this thread
    QObject::connect(job, &CountingJob::Step, &window, [&](int i) {
        seen.push_back(i);
        deliveredOn = QThread::currentThread();
    });
    int reached = -1;
    QObject::connect(job, &CountingJob::Finished, &window, [&](int r) { reached = r; });
    thread.Start();
    // qWaitFor spins this thread's event loop, which is what delivers the queued slots; without it
    // reached would never change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached == 20; }, 10000));
    thread.Wait();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    // A thread other than the test's shows Run was moved off it.
    EXPECT_NE(job->ranOn, QThread::currentThread());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(JobThread, CancelStopsTheRunAndDestroyingTheThreadWaitsForIt)
{
    auto owned = std::make_unique<CountingJob>(1000000);
    CountingJob* job = owned.get();
    QObject window;
    int reached = -1;
    QObject::connect(job, &CountingJob::Finished, &window, [&](int r) { reached = r; });
    {
        JobThread thread(std::move(owned));
        thread.Start();
        // Waiting for the first step makes Cancel hit a running loop rather than one not yet
        // started.
        while (!job->firstStep.load())
            QThread::msleep(1);
        job->Cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reached >= 1; }, 10000));
        // Fewer than all steps proves the loop stopped on the cancel.
        EXPECT_LT(reached, 1000000);
    }
    // A window closed mid-job: the destructor cancels and joins.
    std::atomic<bool> returned{false};
    auto second = std::make_unique<CountingJob>(1000000, &returned);
    CountingJob* j2 = second.get();
    {
        JobThread thread(std::move(second));
        thread.Start();
        while (!j2->firstStep.load())
            QThread::msleep(1);
        // Run is still going while the thread object lives.
        EXPECT_FALSE(returned.load());
    }
    // True only if destroying the thread waited for Run to return; an unstopped run of a million 1
    // ms steps would not finish in time.
    EXPECT_TRUE(returned.load());
}

}  // namespace

#include "JobTest.moc"
