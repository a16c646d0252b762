#pragma once

#include "analysis/QuestChecker.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

class PlainTextEditBuffer;
class QPlainTextEdit;

// Checks the quest while the author types: when typing pauses, the quest
// checker reads a snapshot of the text on a worker thread, and its findings
// are marked in the editor (a red wavy line for an error, amber for a warning,
// dotted grey for a hint), with the message shown on pointing at a mark. A
// result for a text that has changed meanwhile is dropped; the marks follow
// the text as it is edited until the next check replaces them.
class LiveCheck : public QObject
{
    Q_OBJECT

public:
    // How long typing pauses before the check runs.
    static constexpr int PauseMs = 700;
    // Marks beyond this many are not shown: the most serious come first.
    static constexpr int MaxMarks = 2000;

    LiveCheck(QPlainTextEdit *edit, PlainTextEditBuffer &buffer, QObject *parent = nullptr);
    ~LiveCheck() override;

    bool isEnabled() const { return m_enabled; }
    // Off stops checking and takes the marks away; on checks the text soon.
    void setEnabled(bool enabled);
    // The rules the game starts in (its manifest's); the text is checked again.
    void setDialect(UrqDialect dialect);

    // The findings marked now, in the checker's order.
    const QList<CheckFinding> &findings() const { return m_findings; }
    // The message of the mark over a widget position, "" where there is none.
    QString messageAt(int position) const;
    // Starts a check of the text as it stands, without waiting for a pause.
    void checkNow();
    bool isChecking() const { return m_running; }

    // The look of a finding's mark.
    static QTextCharFormat format(CheckFinding::Severity severity);

Q_SIGNALS:
    // New marks are shown (after a check whose text was still current).
    void marksShown();
    // The label and item names the check read, sorted for the completion
    // list; `current` when the text has not changed since.
    void wordsRead(const QStringList &labels, const QStringList &items, bool current);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();
    // Hands the editor the marks that stand in or near its view: each one it
    // holds costs it a layout of that line whenever the marks change.
    void showMarksInView();
    struct Result
    {
        quint64 generation = 0; // of the text checked
        QList<CheckFinding> findings;
        QList<std::pair<int, int>> places; // each finding's [from, to) in the editor
        QStringList labels;                // in the completion list's order
        QStringList items;
    };
    void finished(const Result &result);
    void showMarks(const Result &result);
    void clearMarks();

    QPlainTextEdit *m_edit;
    PlainTextEditBuffer &m_buffer;
    bool m_enabled = true;
    bool m_running = false;
    bool m_again = false;
    quint64 m_generation = 0; // counts the text's changes
    UrqDialect m_dialect;
    QTimer m_pause;
    QList<CheckFinding> m_findings;
    // Where each finding stands in the editor now, moved along with the edits.
    struct Mark
    {
        int start = 0;
        int end = 0;
        CheckFinding::Severity severity = CheckFinding::Severity::Hint;
        QString message;
    };
    void moveMarks(int position, int removed, int added);
    // Moves the marks with the editor's document, and starts over when the
    // editor is given another one.
    void followDocument();
    QPointer<QTextDocument> m_document;
    QList<Mark> m_marks;
    QList<int> m_marksInView; // indices into m_marks the editor holds
    // Follows the check on the worker; a result that comes after this object
    // has gone is delivered to no one.
    QFutureWatcher<Result> m_check;
};
