#pragma once

#include "document/RecoveryCopy.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Writes and removes one recovery copy on a thread of its own, one job at a
// time. A job asked for while another runs waits; a newer job replaces a waiting
// one, since only the last state of the text matters. Each copy is written to a
// temporary file and renamed over the old one, so the file is always a whole copy.
class RecoveryWriter : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryWriter(const QString &path, QObject *parent = nullptr);
    // Finishes the jobs asked for, then ends the thread.
    ~RecoveryWriter() override;

    QString path() const { return m_path; }

    // `copy` without its text; `text` makes it, on the writer's thread, from a
    // snapshot taken before this call.
    void write(const RecoveryCopy &copy, std::function<QString()> text);
    void remove();
    // Returns once every job asked for is done.
    void waitForDone();

Q_SIGNALS:
    // After each write, on the thread the writer belongs to.
    void written(bool ok);

private:
    struct Job
    {
        bool remove = false;
        RecoveryCopy copy;
        std::function<QString()> text;
    };

    void post(Job job);
    void run();
    bool writeCopy(Job &job) const;

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};
