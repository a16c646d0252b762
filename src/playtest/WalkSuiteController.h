#pragma once

#include "playtest/WalkSuite.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class EditorBuffer;
class FrmWalks;
class QWidget;

// "Прогнать прохождения": plays the quest's walks (the `*.walk` files beside
// its file whose names start with the quest's) on the text in the editor,
// unsaved changes included, in a thread of their own, and lists the outcomes
// in the "Прохождения" window. A failure chosen there puts the caret on the
// quest's line; a walk chosen is opened.
class WalkSuiteController : public QObject
{
    Q_OBJECT

public:
    WalkSuiteController(EditorBuffer &buffer,
                        std::function<QString()> questFile,
                        QWidget *mainWindow);

    void run();
    FrmWalks *window() const;
    bool isRunning() const { return m_run.isRunning(); }

Q_SIGNALS:
    // The outcomes are shown.
    void finished();

private:
    void showLine(int sourceLine);

    EditorBuffer &m_buffer;
    std::function<QString()> m_questFile;
    QWidget *m_mainWindow;
    QPointer<FrmWalks> m_window;
    QFutureWatcher<QList<WalkOutcome>> m_run; // the walks playing on a worker
};
