#pragma once

#include "core/LineMarks.h"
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
// unsaved changes included, on a worker thread, and lists the outcomes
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
    bool isRunning() const { return m_watcher.isRunning(); }

Q_SIGNALS:
    // The outcomes are shown.
    void finished();
    // How many walks ran each command line of the text they played.
    void coverageReady(const LineMarks &marks);

private:
    void showLine(int sourceLine);

    EditorBuffer &m_buffer;
    std::function<QString()> m_questFile;
    QWidget *m_mainWindow;
    QPointer<FrmWalks> m_window;
    struct Outcome
    {
        QList<WalkOutcome> walks;
        QMap<int, quint64> lineWalks;
    };
    QFutureWatcher<Outcome> m_watcher;
};
