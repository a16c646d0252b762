#pragma once

#include <QObject>

class Dialogs;
class FrmGoToLabel;
class LinkFollower;
class PlainTextEditBuffer;
class QPlainTextEdit;
class QWidget;

// "Перейти к строке..." and "Перейти к метке...": each jump is kept in the
// position history first, so that "< назад" returns to where the caret was.
class GoToController : public QObject
{
    Q_OBJECT

public:
    GoToController(QPlainTextEdit *txt1,
                   PlainTextEditBuffer &buffer,
                   LinkFollower &links,
                   Dialogs &dialogs,
                   QWidget *mainWindow);

    // Asks for a line number (the caret's line offered) and puts the caret at
    // the start of that line; a number past the end goes to the last line.
    void goToLine();
    // Shows the label field over the quest's labels.
    void goToLabel();
    // The label window, created at its first use.
    FrmGoToLabel *frmGoToLabel();

private:
    void jumpToLabel(const QString &entry);

    QPlainTextEdit *m_txt1;
    PlainTextEditBuffer &m_buffer;
    LinkFollower &m_links;
    Dialogs &m_dialogs;
    QWidget *m_mainWindow;
    FrmGoToLabel *m_frmGoToLabel = nullptr;
};
