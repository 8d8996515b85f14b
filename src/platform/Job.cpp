/*
 * Runs each Job's Run() on its own QThread, which a JobThread owns together with the job;
 * destroying a JobThread cancels the job and joins the thread. Abandoned threads wait in a static
 * list until their finished signal, queued to the application object, deletes them on the window
 * thread. WaitForAbandoned empties that list at program end and joins each thread.
 */
#include "platform/Job.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QThread>

namespace snapwell {

namespace {

// Abandoned threads, touched on the window thread only.
std::vector<JobThread*>& Abandoned()
{
    static std::vector<JobThread*> threads;
    return threads;
}

}  // namespace

JobThread::JobThread(std::unique_ptr<Job> job) : m_job(std::move(job))
{
    Job* j = m_job.get();
    // The lambda holds a raw pointer; m_job keeps the job alive until the destructor has waited
    // for the thread.
    m_thread.reset(QThread::create([j] { j->Run(); }));
    m_thread->setObjectName(QStringLiteral("job"));
}

JobThread::~JobThread()
{
    m_job->Cancel();
    m_thread->wait();
}

void JobThread::Start()
{
    // The move must come before start, so the job's queued slots run on the worker thread from its
    // first event.
    m_job->moveToThread(m_thread.get());
    m_thread->start();
}

bool JobThread::IsRunning() const { return m_thread->isRunning(); }

void JobThread::Wait() { m_thread->wait(); }

}  // namespace snapwell

namespace snapwell {

void JobThread::Abandon(std::unique_ptr<JobThread> thread)
{
    if (!thread)
        return;
    thread->m_job->Cancel();
    // Without an application object no queued deletion could ever run, so the thread is destroyed
    // here, which waits for it.
    if (!thread->IsRunning() || !QCoreApplication::instance())
        return;  // destroyed here: nothing, or not long, to wait for
    JobThread* t = thread.release();
    Abandoned().push_back(t);
    QObject::connect(t->m_thread.get(), &QThread::finished, QCoreApplication::instance(), [t] {
        auto& all = Abandoned();
        const auto it = std::find(all.begin(), all.end(), t);
        if (it == all.end())
            return;  // already waited for
        all.erase(it);
        delete t;
    }, Qt::QueuedConnection);
}

int JobThread::AbandonedRunning()
{
    int n = 0;
    for (const JobThread* t : Abandoned())
        n += t->IsRunning() ? 1 : 0;
    return n;
}

void JobThread::WaitForAbandoned()
{
    // The list is emptied before any join, so a finished handler that runs afterwards finds no
    // entry and does not delete a second time.
    auto all = std::move(Abandoned());
    Abandoned().clear();
    for (JobThread* t : all)
        delete t;  // cancelled already; waits for Run() to return
}

}  // namespace snapwell
