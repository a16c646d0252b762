#pragma once

#include <QObject>
#include <QPointer>

class EditorBuffer;
class FrmCheck;
class QWidget;

// "Проверить квест" (F9): checks the quest in the editor and shows the findings
// in the "Проверка квеста" window (made at the first check, then kept); a
// finding chosen there is selected in the editor and scrolled into view.
class QuestCheckCommand : public QObject
{
    Q_OBJECT

public:
    QuestCheckCommand(EditorBuffer &buffer, QWidget *mainWindow);

    // Checks the editor's text as it stands, unsaved changes included.
    void check();

    // The window, once a check was made.
    FrmCheck *window() const;

private:
    void select(int start, int length);

    EditorBuffer &m_buffer;
    QWidget *m_mainWindow;
    QPointer<FrmCheck> m_window;
};
