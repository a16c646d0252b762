#include "panels/GoToController.h"

#include "core/Dialogs.h"
#include "core/PlainTextEditBuffer.h"
#include "panels/FrmGoToLabel.h"
#include "panels/GoToScan.h"
#include "panels/LabelScan.h"
#include "panels/LinkFollower.h"

#include <QPlainTextEdit>
#include <QTextBlock>

GoToController::GoToController(QPlainTextEdit *txt1,
                               PlainTextEditBuffer &buffer,
                               LinkFollower &links,
                               Dialogs &dialogs,
                               QWidget *mainWindow)
    : QObject(mainWindow)
    , m_txt1(txt1)
    , m_buffer(buffer)
    , m_links(links)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
{}

void GoToController::goToLine()
{
    const int lines = lineCount(m_buffer.lines());
    const int current = m_txt1->textCursor().blockNumber() + 1;
    const std::optional<QString> answer
        = m_dialogs.input(QStringLiteral("Номер строки (1-%1):").arg(lines),
                          QStringLiteral("Перейти к строке"),
                          QString::number(current));
    if (!answer)
        return;
    bool ok = false;
    const int wanted = answer->trimmed().toInt(&ok);
    if (!ok)
        return;
    const std::optional<int> offset
        = lineStartOffset(m_buffer.lines(), std::clamp(wanted, 1, lines));
    if (offset)
        m_links.jumpTo(*offset, 0, m_mainWindow);
}

FrmGoToLabel *GoToController::frmGoToLabel()
{
    if (!m_frmGoToLabel) {
        m_frmGoToLabel = new FrmGoToLabel(m_mainWindow);
        connect(m_frmGoToLabel, &FrmGoToLabel::labelChosen, this, &GoToController::jumpToLabel);
    }
    return m_frmGoToLabel;
}

void GoToController::goToLabel()
{
    FrmGoToLabel *window = frmGoToLabel();
    window->setLabels(labelEntries(m_buffer.lines()));
    window->show();
    window->raise();
    window->activateWindow();
}

void GoToController::jumpToLabel(const QString &entry)
{
    const QString text = m_buffer.text();
    if (const std::optional<TextSpan> location = labelLocation(text, entry))
        m_links.jumpTo(location->start, int(entry.size()), m_mainWindow);
}
