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
        connect(m_window, &FrmCheck::findingChosen, this, &QuestCheckCommand::choose);
        connect(m_window, &FrmCheck::recheckRequested, this, &QuestCheckCommand::check);
    }
    m_checkedText = m_buffer.text();
    m_window->showFindings(QuestChecker::check(m_checkedText));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QuestCheckCommand::choose(int index)
{
    if (!m_window || index < 0 || index >= m_window->findings().size())
        return;
    CheckFinding chosen = m_window->findings()[index];
    const QString text = m_buffer.text();
    if (text != m_checkedText) {
        // The same finding after the edit: the same rule and message, nearest
        // to the line it had.
        m_checkedText = text;
        const QList<CheckFinding> findings = QuestChecker::check(text);
        m_window->showFindings(findings);
        const CheckFinding *same = nullptr;
        for (const CheckFinding &finding : findings) {
            if (finding.kind == chosen.kind && finding.message == chosen.message
                && (!same || qAbs(finding.line - chosen.line) < qAbs(same->line - chosen.line)))
                same = &finding;
        }
        if (!same)
            return;
        chosen = *same;
    }
    m_buffer.setSelStart(chosen.span.start); // scrolls it into view
    m_buffer.setSelLength(chosen.span.length);
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    m_buffer.setFocus();
}
