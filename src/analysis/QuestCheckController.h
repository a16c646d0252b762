#pragma once

#include "urq/UrqDialect.h"

#include <QObject>
#include <QPointer>
#include <QString>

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

private:
    void choose(int index);

    EditorBuffer &m_buffer;
    UrqDialect m_dialect;
    QString m_checkedText; // the text the window's findings belong to
    QWidget *m_mainWindow;
    QPointer<FrmCheck> m_window;
};
