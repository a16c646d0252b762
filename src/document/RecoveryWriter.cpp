#include "document/RecoveryWriter.h"

#include <QFile>
#include <QSaveFile>

RecoveryWriter::RecoveryWriter(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_thread([this] { run(); })
{}

RecoveryWriter::~RecoveryWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void RecoveryWriter::write(const RecoveryCopy &copy, std::function<QString()> text)
{
    post(Job{false, copy, std::move(text)});
}

void RecoveryWriter::remove()
{
    post(Job{true, {}, {}});
}

void RecoveryWriter::post(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(job);
    }
    m_wake.notify_all();
}

void RecoveryWriter::waitForDone()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_waiting && !m_busy; });
}

void RecoveryWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return; // stopping, nothing left to do
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        m_busy = true;
        lock.unlock();
        if (job.remove) {
            QFile::remove(m_path);
        } else {
            const bool ok = writeCopy(job);
            Q_EMIT written(ok);
        }
        job = Job{}; // the text's snapshot goes here, off the window's thread
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
}

bool RecoveryWriter::writeCopy(Job &job) const
{
    job.copy.text = job.text();
    const QByteArray bytes = job.copy.toBytes();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
