#include "playtest/ExploreController.h"

#include "core/EditorBuffer.h"
#include "core/EditorJump.h"
#include "core/OnWorker.h"
#include "core/ScreenPlace.h"
#include "playtest/FrmExplore.h"
#include "urq/QuestScript.h"

#include <QWidget>

ExploreController::ExploreController(EditorBuffer &buffer, QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_mainWindow(mainWindow)
{
    // A state of a large quest holds a few kilobytes while it waits its turn:
    // the editor stops at a fifth of the command line's bound.
    m_options.maxStates = 200000;
    connect(&m_watcher,
            &QFutureWatcher<Explore::Report>::finished,
            this,
            &ExploreController::takeReport);
    m_progress.setInterval(100);
    connect(&m_progress, &QTimer::timeout, this, [this] {
        if (m_window && m_control)
            m_window->setStatesFound(m_control->states.load());
    });
}

ExploreController::~ExploreController()
{
    // The workers stop after the states they are walking; nothing waits for them.
    cancel();
    disconnect(&m_watcher, nullptr, this, nullptr);
}

FrmExplore *ExploreController::window() const
{
    return m_window;
}

bool ExploreController::isRunning() const
{
    return m_watcher.isRunning();
}

void ExploreController::cancel()
{
    if (m_control)
        m_control->cancel = true;
}

void ExploreController::start()
{
    if (!m_window) {
        m_window = new FrmExplore(m_mainWindow);
        connect(m_window, &FrmExplore::lineChosen, this, [this](int line) {
            jumpToLine(m_buffer, m_mainWindow, line);
        });
        connect(m_window, &FrmExplore::cancelRequested, this, &ExploreController::cancel);
        ScreenPlace::acrossLowerPart(m_window, m_mainWindow);
    }
    cancel();
    m_runningText = m_buffer.text();
    m_control = std::make_shared<Explore::Control>();
    m_window->showRunning(m_options.maxStates);
    m_window->show();
    m_window->raise();
    runOnWorker(m_watcher, [control = m_control, text = m_runningText, options = m_options] {
        return Explore::run(QuestScript::load(text), options, control.get());
    });
    m_progress.start();
}

void ExploreController::takeReport()
{
    if (m_watcher.future().resultCount() == 0)
        return;
    m_report = m_watcher.future().takeResult();
    m_reportText = m_runningText;
    m_progress.stop();
    if (m_window)
        m_window->showReport(m_report);
    Q_EMIT coverageReady(m_report.lineCounts, m_report.complete);
    Q_EMIT finished();
}
