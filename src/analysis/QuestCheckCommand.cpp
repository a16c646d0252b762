#include "analysis/QuestCheckCommand.h"

#include "analysis/FrmCheck.h"
#include "analysis/QuestChecker.h"
#include "core/EditorBuffer.h"

#include <QWidget>

QuestCheckCommand::QuestCheckCommand(EditorBuffer &buffer, QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_mainWindow(mainWindow)
{}

FrmCheck *QuestCheckCommand::window() const
{
    return m_window;
}

void QuestCheckCommand::check()
{
    if (!m_window) {
        m_window = new FrmCheck(m_mainWindow);
        connect(m_window, &FrmCheck::spanChosen, this, &QuestCheckCommand::select);
        connect(m_window, &FrmCheck::recheckRequested, this, &QuestCheckCommand::check);
    }
    m_window->showFindings(QuestChecker::check(m_buffer.text()));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QuestCheckCommand::select(int start, int length)
{
    m_buffer.setSelStart(start); // scrolls it into view
    m_buffer.setSelLength(length);
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    m_buffer.setFocus();
}
