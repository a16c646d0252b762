#pragma once

#include "document/RecoveryFolder.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class EditorBuffer;
class QuestDocument;
class RecoveryWriter;

// Keeps a recovery copy of the quest's text while it has unsaved changes: the
// first change is copied at once, later ones when typing pauses and at least
// every half minute while changes keep coming. The copy goes when the text is
// saved, when the user chooses not to save it, and at a normal exit; after a
// crash, a kill or the end of the session it stays for the next start.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    struct Timing
    {
        int pauseMs = 3000;    // quiet time after typing before a copy
        int longestMs = 30000; // the longest changes wait while typing goes on
    };

    RecoveryKeeper(QuestDocument &document,
                   EditorBuffer &buffer,
                   const RecoveryFolder &folder,
                   Timing timing,
                   QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // False when the folder could not be made or is not safe: no copies are kept.
    bool isActive() const { return m_writer != nullptr; }
    const RecoveryFolder &folder() const { return m_folder; }
    // This editor's copy.
    QString copyPath() const;

    // The editor's text changed.
    void textChanged();
    // Takes the text and has the copy written off the window's thread; returns
    // at once. Nothing when there is nothing unsaved.
    void write();
    // Writes the copy now and returns once it is on disk (termination, the end
    // of the session).
    void writeNow();
    // Returns once the copies asked for are written.
    void waitForDone();
    // Removes this editor's copy and the copies it took over.
    void discard();
    // A copy of another editor whose text this one now holds: removed once this
    // editor's own copy is written, or with it.
    void adopt(const QString &copyPath);

    // Copies left by editors that no longer run, this one's excluded.
    QStringList orphanedCopies() const;
    // True when another running editor keeps unsaved text of `file`.
    bool isOpenElsewhere(const QString &file) const;

private:
    void onWritten(bool ok);

    QuestDocument &m_document;
    EditorBuffer &m_buffer;
    RecoveryFolder m_folder;
    Timing m_timing;
    RecoveryWriter *m_writer = nullptr;
    QTimer m_pause;   // restarted by every change
    QTimer m_longest; // started by the first change not yet copied
    QStringList m_adopted;
    // Changes not yet given up: false after a save, a load, or "Нет" to saving
    // them, until the text changes again.
    bool m_unsaved = false;
};
