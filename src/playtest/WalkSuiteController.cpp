#include "playtest/WalkSuiteController.h"
#include "core/ScreenPlace.h"

#include "core/EditorBuffer.h"
#include "core/EditorJump.h"
#include "core/OnWorker.h"
#include "core/Text.h"
#include "playtest/FrmWalks.h"
#include "playtest/WalkFiles.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QWidget>

WalkSuiteController::WalkSuiteController(EditorBuffer &buffer,
                                         std::function<QString()> questFile,
                                         QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_questFile(std::move(questFile))
    , m_mainWindow(mainWindow)
{
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, [this] {
        if (m_watcher.future().resultCount() == 0)
            return;
        const Outcome outcome = m_watcher.future().takeResult();
        if (m_window)
            m_window->showOutcomes(outcome.walks);
        Q_EMIT coverageReady(LineMarks{outcome.lineWalks, QStringLiteral("прохождения")});
        Q_EMIT finished();
    });
}

FrmWalks *WalkSuiteController::window() const
{
    return m_window;
}

void WalkSuiteController::run()
{
    if (isRunning())
        return;
    if (!m_window) {
        m_window = new FrmWalks(m_mainWindow);
        connect(m_window, &FrmWalks::questLineChosen, this, &WalkSuiteController::showLine);
        connect(m_window, &FrmWalks::walkChosen, this, [](const QString &path) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });
        ScreenPlace::acrossLowerPart(m_window, m_mainWindow);
    }
    m_window->show();
    m_window->raise();
    const QString questFile = m_questFile();
    if (questFile.isEmpty()) {
        m_window->setWindowTitle(QStringLiteral("Прохождения"));
        m_window->showMessage(
            QStringLiteral("Квест не записан в файл: прохождения ищутся в его папке (ИМЯ*.walk)"));
        Q_EMIT finished();
        return;
    }
    const QStringList walks = WalkFiles::find(questFile);
    if (walks.isEmpty()) {
        m_window->setWindowTitle(QStringLiteral("Прохождения"));
        m_window->showMessage(QStringLiteral("Прохождений нет: запишите их в окне игры "
                                             "(\"Игра\" - \"Записать прохождение...\")"));
        Q_EMIT finished();
        return;
    }

    // A long quest or many walks must not stop the editor: they play on a
    // worker, on a copy of the text.
    m_window->showRunning(int(walks.size()));
    runOnWorker(m_watcher, [text = m_buffer.text(), walks] {
        Outcome outcome;
        outcome.walks = WalkSuite::run(text, walks, {}, &outcome.lineWalks);
        return outcome;
    });
}

void WalkSuiteController::showLine(int sourceLine)
{
    if (sourceLine < 1)
        return;
    const QString text = m_buffer.text();
    const QList<qsizetype> starts = lineStarts(text);
    const qsizetype line = std::min<qsizetype>(sourceLine, starts.size()) - 1;
    const qsizetype start = starts[line];
    qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
    if (end < 0)
        end = text.size();
    jumpToSpan(m_buffer, m_mainWindow, int(start), int(end - start));
}
