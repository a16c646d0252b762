#pragma once

#include "core/EditorBuffer.h"
#include "document/RecoveryFolder.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class EditorBuffer;
class QuestDocument;
class RecoveryWriter;

// Keeps a recovery copy of the quest's text while it has unsaved changes: the
// first change is copied whole at once, and each change after it is appended
// to the copy as it is made (see RecoveryWriter), where the buffer tells its
// changes. The copy is written whole again, leaving out the changes appended
// so far, when typing pauses or at least every half minute while changes keep
// coming, once those changes have grown large beside the text. The copy goes
// when the text is saved, when the user chooses not to save it, and at a
// normal exit; after a crash, a kill or the end of the session it stays for
// the next start.
//
// A copy that cannot be written is said once (failureChanged()), and tried
// again every second until one is written.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    // Whole copies are written again once the changes appended since have
    // grown to this fraction of the text.
    static constexpr int CompactionShare = 16;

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
    // As write(), taking the whole text even where the journal holds the
    // changes.
    void writeWhole();
    // Writes the copy now and returns once it is on disk (termination, the end
    // of the session).
    void writeNow();
    // Returns once the copies asked for are written; any thread, so that a
    // process ending from elsewhere (the display gone) leaves what was asked.
    void waitForDone();
    // Removes this editor's copy and the copies it took over.
    void discard();
    // A copy of another editor whose text this one now holds: removed once this
    // editor's own copy is written, or with it.
    void adopt(const QString &copyPath);

    // The window's text is about to be replaced by the file read again: the
    // copy of what it holds now is kept under a name of its own until the
    // next save or until the user chooses not to save.
    void keepReplacedText();
    // Why the last copy could not be written; "" once one was.
    QString failure() const { return m_failure; }

    // Copies left by editors that no longer run, this one's excluded.
    QStringList orphanedCopies() const;
    // True when another running editor keeps unsaved text of `file`.
    bool isOpenElsewhere(const QString &file) const;

Q_SIGNALS:
    // "Копия для восстановления не записана: <cause>" when a copy cannot be
    // written, "" once one is written again (or none is needed any more).
    void failureChanged(const QString &failure);

private:
    void onWritten(bool ok, const QString &failure);
    void journal(const TextChange &change);
    void discardKept();
    void setFailure(const QString &failure);

    QuestDocument &m_document;
    EditorBuffer &m_buffer;
    RecoveryFolder m_folder;
    Timing m_timing;
    RecoveryWriter *m_writer = nullptr;
    QTimer m_pause;   // restarted by every change
    QTimer m_longest; // started by the first change not yet copied
    QTimer m_retry;   // a copy that could not be written is tried again
    QStringList m_adopted;
    QStringList m_kept; // copies of replaced texts
    QString m_failure;
    // A whole copy is asked for since the last failure or removal: changes go
    // to its journal.
    bool m_journaling = false;
    qint64 m_journalSize = 0; // characters appended since the last whole copy
    // Changes not yet given up: false after a save, a load, or "Нет" to saving
    // them, until the text changes again.
    bool m_unsaved = false;
};
