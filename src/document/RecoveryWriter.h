#pragma once

#include "core/EditorBuffer.h"
#include "document/RecoveryCopy.h"

#include <QObject>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Writes one recovery copy off the window's thread, one job after another in
// the order asked, on a worker of its own (see core/OnWorker.h).
//
// A whole copy is written to a file of its own and renamed over the old one
// once it is whole, so the copy on disk is always whole. Each change of the
// text asked for is then appended to it with one write(), the changes waiting
// at that moment together; changes that come while a whole copy is being
// written go to the old copy as well, so a process that ends meanwhile leaves
// them in one or the other. A whole copy asked for makes the whole copies still
// waiting (and one being written) needless, and a removal waiting before it
// only ends the journal; a removal makes everything still waiting needless.
class RecoveryWriter : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryWriter(const QString &path, QObject *parent = nullptr);
    // Finishes the jobs asked for.
    ~RecoveryWriter() override;

    QString path() const { return m_path; }

    // `copy` without its text; `text` makes it, on the writer's thread, from a
    // snapshot taken before this call.
    void write(const RecoveryCopy &copy, std::function<QString()> text);
    // A change of the text since the whole copy last asked for.
    void append(const TextChange &change);
    void remove();
    // Moves the copy on disk to `target`, where it stays; later changes wait
    // for a new whole copy.
    void keepAs(const QString &target);
    // Returns once every job asked for is done; any thread.
    void waitForDone();

    // "нет места на диске" and the like for an errno value.
    static QString failureCause(int error);

Q_SIGNALS:
    // After each whole copy, and after each failure to write; on the thread the
    // writer belongs to. `failure` names the cause, "" when written.
    void written(bool ok, const QString &failure);

private:
    struct Job
    {
        // Close ends the journal and leaves the file (a removal a newer copy
        // made needless).
        enum class Kind { Whole, Change, Remove, Keep, Close } kind = Kind::Whole;
        RecoveryCopy copy;
        std::function<QString()> text;
        TextChange change;
        QString target;
    };

    void post(Job job);
    void drain();
    // Moves the changes at the head of the queue to `changes`; true when a
    // whole copy waits behind them.
    bool takeChanges(std::vector<TextChange> &changes);
    // Appends to the copy open now; false (and the journal closed until the
    // next whole copy) when that fails.
    bool appendChanges(const std::vector<TextChange> &changes);
    void writeWhole(Job &job);
    void fail(int error);

    const QString m_path;
    std::mutex m_mutex;
    std::deque<Job> m_queue;
    bool m_scheduled = false; // a worker drains the queue

    // The worker's own.
    int m_fd = -1;            // the copy on disk, open for appending
    qint64 m_end = 0;         // its size
    bool m_journalOk = false; // every change so far is in it

    QThreadPool m_pool;
};
