#include "analysis/QuestCheckController.h"
#include "core/ScreenPlace.h"

#include "analysis/FrmCheck.h"
#include "analysis/QuestChecker.h"
#include "core/EditorBuffer.h"
#include "core/EditorJump.h"

#include <QWidget>

QuestCheckController::QuestCheckController(EditorBuffer &buffer, QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_mainWindow(mainWindow)
{}

FrmCheck *QuestCheckController::window() const
{
    return m_window;
}

void QuestCheckController::check()
{
    if (!m_window) {
        m_window = new FrmCheck(m_mainWindow);
        connect(m_window, &FrmCheck::findingChosen, this, &QuestCheckController::choose);
        connect(m_window, &FrmCheck::recheckRequested, this, &QuestCheckController::check);
        // First shown across the lower part of the editor, so that a chosen
        // finding selected above it stays in sight; later where the user left it.
        ScreenPlace::acrossLowerPart(m_window, m_mainWindow);
    }
    m_checkedText = m_buffer.text();
    m_window->showFindings(findingsOf(m_checkedText));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

QList<CheckFinding> QuestCheckController::findingsOf(const QString &text) const
{
    QList<CheckFinding> findings = QuestChecker::check(text, CheckOptions{m_dialect});
    return m_judge ? m_judge(text, std::move(findings)) : findings;
}

void QuestCheckController::choose(int index)
{
    if (!m_window || index < 0 || index >= m_window->findings().size())
        return;
    CheckFinding chosen = m_window->findings()[index];
    const QString text = m_buffer.text();
    if (text != m_checkedText) {
        // The same finding after the edit: the same rule about the same text,
        // nearest to the line it had. Messages may name lines that moved.
        const QString before = m_checkedText.mid(chosen.span.start, chosen.span.length);
        m_checkedText = text;
        const QList<CheckFinding> findings = findingsOf(text);
        m_window->showFindings(findings);
        const CheckFinding *same = nullptr;
        for (const CheckFinding &finding : findings) {
            if (finding.kind == chosen.kind
                && QStringView(text).mid(finding.span.start, finding.span.length) == before
                && (!same || qAbs(finding.line - chosen.line) < qAbs(same->line - chosen.line)))
                same = &finding;
        }
        if (!same)
            return;
        chosen = *same;
    }
    jumpToSpan(m_buffer, m_mainWindow, chosen.span.start, chosen.span.length);
}
