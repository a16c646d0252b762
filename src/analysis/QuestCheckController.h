#pragma once

#include "analysis/QuestChecker.h"
#include "urq/UrqDialect.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class EditorBuffer;
class FrmCheck;
class QWidget;

// "Проверить квест" (F9): checks the quest in the editor and shows the findings
// in the "Проверка квеста" window (made at the first check, then kept); a
// finding chosen there is selected in the editor and scrolled into view. When
// the text was edited since the check, the quest is checked again first and
// the same finding is looked up in its new place.
class QuestCheckController : public QObject
{
    Q_OBJECT

public:
    QuestCheckController(EditorBuffer &buffer, QWidget *mainWindow);

    // Checks the editor's text as it stands, unsaved changes included.
    void check();
    // The rules the game starts in (dosurq unless set).
    void setDialect(UrqDialect dialect) { m_dialect = dialect; }

    // The window, once a check was made.
    FrmCheck *window() const;

    // What else is known of the text checked: given the text and the
    // checker's findings, the findings the window shows (a search over every
    // path drops the unreachable locations it reached and marks the ones it
    // proved). None: the checker's findings as they are.
    using Judge = std::function<QList<CheckFinding>(const QString &, QList<CheckFinding>)>;
    void setJudge(Judge judge) { m_judge = std::move(judge); }

private:
    void choose(int index);
    QList<CheckFinding> findingsOf(const QString &text) const;

    EditorBuffer &m_buffer;
    UrqDialect m_dialect;
    QString m_checkedText; // the text the window's findings belong to
    QWidget *m_mainWindow;
    QPointer<FrmCheck> m_window;
    Judge m_judge;
};
