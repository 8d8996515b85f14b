#pragma once

#include <atomic>
#include <memory>

#include <QObject>

class QThread;

// How every long job of the program runs (import copy, FTP, SMTP, printing,
// picture decoding). One idiom, so a reader learns it once:
//
// - A job is a QObject without widgets. Everything it needs is copied into
//   it before it starts (plain values, its own FileSystem copy, settings
//   records); the window's objects are never read from the worker. Anything
//   both sides must touch while it runs is an atomic or sits behind a mutex.
// - Run() does the work on a worker thread (JobThread) from start to end and
//   reports only by signals. Signals cross to the window queued (Qt's
//   automatic connection sees the other thread), in the order emitted; the
//   job's last signal says it finished and carries its whole result.
// - A job never asks the user anything. The window asks the questions
//   before starting it (or between two jobs) and shows what the signals say.
// - Cancel() may be called from any thread; Run() checks IsCancelled()
//   between steps and inside long steps, cleans up what it started and
//   still emits its finished signal.
// - No nested event loops anywhere: the window's handler starts the job and
//   returns; the finished signal continues the work in a slot.
// - A job that only waits on sockets may stay on the window's thread and be
//   driven by socket signals; it keeps the same signals and Cancel().
// - Decoding pictures for a handler that must have them before it returns
//   (the preview's page, a print job drawing its pages in order) cannot wait
//   for queued signals: the handler is the window's thread. It uses a
//   DecodePool (DecodePool.h) under the same rules: inputs copied in, shared
//   state behind one mutex, results taken in order, destroyed = cancelled
//   and joined. The handler decodes itself any item no worker has begun.
namespace snapwell {

class Job : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void Cancel()
    {
        m_cancel.store(true);
        OnCancel();
    }
    bool IsCancelled() const { return m_cancel.load(); }

    // The work, on the worker thread. Emits the job's own finished signal last.
    virtual void Run() = 0;

protected:
    // Runs in Cancel(), on the cancelling thread: a job whose Run() can sit
    // in a call that checks nothing (a network library waiting for a
    // reply) ends that call here.
    virtual void OnCancel() {}

private:
    std::atomic<bool> m_cancel{false};
};

// The worker thread of one job. It owns the job; destroying it cancels the
// job and waits for Run() to return. A window that closes mid-job does not
// wait: it abandons the thread, which cancels the job and lets it end on its
// own (its signals no longer reach the window).
class JobThread {
public:
    explicit JobThread(std::unique_ptr<Job> job);
    ~JobThread();

    // Cancels the job and returns at once; the thread and the job are
    // destroyed on the window thread once Run() has returned.
    static void Abandon(std::unique_ptr<JobThread> thread);
    // Abandoned jobs still running (tests).
    static int AbandonedRunning();
    // Waits for every abandoned job (program end: before what the jobs use goes).
    static void WaitForAbandoned();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    Job* job() const { return m_job.get(); }
    void Start();
    bool IsRunning() const;
    // Blocks until Run() returned (shutdown and tests; never in a handler).
    void Wait();

private:
    std::unique_ptr<Job> m_job;
    std::unique_ptr<QThread> m_thread;
};

}  // namespace snapwell
