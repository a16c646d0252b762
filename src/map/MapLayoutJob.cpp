#include "map/MapLayoutJob.h"

#include "core/OnWorker.h"

#include <QProcess>
#include <QStandardPaths>

MapLayoutJob::MapLayoutJob(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { fail(Failure::TimedOut); });
    connect(&m_reading, &QFutureWatcher<Reading>::finished, this, &MapLayoutJob::takeLayout);
}

MapLayoutJob::~MapLayoutJob()
{
    cancel();
}

QString MapLayoutJob::program() const
{
    return m_program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("dot")) : m_program;
}

void MapLayoutJob::start(const QString &dot)
{
    cancel();
    const QString path = program();
    if (path.isEmpty()) {
        fail(Failure::NoProgram);
        return;
    }
    m_process = new QProcess(this);
    // The graph is data on the standard input; no shell is involved.
    m_process->setProgram(path);
    m_process->setArguments({QStringLiteral("-Tjson0")});
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_process, &QProcess::finished, this, &MapLayoutJob::finish);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(Failure::NoProgram);
    });
    m_process->start();
    if (!m_process)
        return; // it failed to start
    m_process->write(dot.toUtf8());
    m_process->closeWriteChannel();
    m_timer.start(m_timeLimit);
}

void MapLayoutJob::cancel()
{
    ++m_run; // an output still being read is dropped
    m_timer.stop();
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Gone once it has ended; nothing waits for that here.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

void MapLayoutJob::finish()
{
    if (!m_process)
        return;
    const bool ok = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    const QByteArray output = m_process->readAllStandardOutput();
    cancel();
    if (!ok) {
        Q_EMIT failed(Failure::Failed);
        return;
    }
    // A large map's layout takes longer to read than a frame lasts.
    runOnWorker(m_reading, [output, run = m_run] {
        return Reading{run, MapLayout::fromJson(output)};
    });
}

void MapLayoutJob::takeLayout()
{
    if (m_reading.future().resultCount() == 0)
        return;
    const Reading reading = m_reading.future().takeResult();
    if (reading.run != m_run)
        return;
    const std::optional<MapLayout> &layout = reading.layout;
    if (!layout) {
        Q_EMIT failed(Failure::Failed);
        return;
    }
    Q_EMIT laidOut(*layout);
}

void MapLayoutJob::fail(Failure failure)
{
    cancel();
    Q_EMIT failed(failure);
}
