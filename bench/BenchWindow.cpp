/*
 * Builds main windows for benchmarks and times one action in them. All windows of a process share
 * one temporary folder and one dialogs object; timing makes a new window, lets it settle, runs the
 * action and destroys the window on return.
 */
#include "BenchWindow.h"

#include "ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

std::unique_ptr<FrmMain> makeBenchWindow()
{
    // Static, because each window keeps using the folder and the dialogs after this function
    // returns.
    static QTemporaryDir dir;
    static ScriptedDialogs dialogs;
    FrmMain::Context context;
    context.programDir = dir.path();
    context.dialogs = &dialogs;
    context.recoveryFolder = dir.filePath(QStringLiteral("state/tarvel/recovery"));
    return std::make_unique<FrmMain>(context);
}

double timeOpenInWindow(const std::function<void(FrmMain &)> &open)
{
    const std::unique_ptr<FrmMain> window = makeBenchWindow();
    window->resize(1200, 900);
    window->show();
    // Work queued by showing the window runs here, before the clock starts.
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    open(*window);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QCoreApplication::processEvents();
    return seconds;
}
