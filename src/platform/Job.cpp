#include "platform/Job.h"

#include <QThread>

namespace snapwell {

JobThread::JobThread(std::unique_ptr<Job> job) : m_job(std::move(job))
{
    Job* j = m_job.get();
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
    m_job->moveToThread(m_thread.get());
    m_thread->start();
}

bool JobThread::IsRunning() const { return m_thread->isRunning(); }

void JobThread::Wait() { m_thread->wait(); }

}  // namespace snapwell
