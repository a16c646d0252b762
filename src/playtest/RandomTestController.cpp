#include "playtest/RandomTestController.h"
#include "core/ScreenPlace.h"

#include "core/EditorBuffer.h"
#include "core/EditorJump.h"
#include "core/OnWorker.h"
#include "core/Text.h"
#include "player/PlayerController.h"
#include "playtest/FrmRandomTest.h"
#include "urq/QuestScript.h"

#include <QListWidget>
#include <QWidget>

#include <algorithm>

RandomTestController::RandomTestController(EditorBuffer &buffer,
                                           PlayerController &player,
                                           QListWidget *lLab,
                                           QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_player(player)
    , m_lLab(lLab)
    , m_mainWindow(mainWindow)
{
    connect(&m_watcher,
            &QFutureWatcher<RandomTest::Report>::finished,
            this,
            &RandomTestController::takeReport);
    m_progress.setInterval(100);
    connect(&m_progress, &QTimer::timeout, this, [this] {
        if (m_window && m_control)
            m_window->setGamesDone(m_control->gamesDone.load());
    });
}

RandomTestController::~RandomTestController()
{
    // The workers stop after the game each is playing; nothing waits for them.
    cancel();
    disconnect(&m_watcher, nullptr, this, nullptr);
}

FrmRandomTest *RandomTestController::window() const
{
    return m_window;
}

bool RandomTestController::isRunning() const
{
    return m_watcher.isRunning();
}

void RandomTestController::cancel()
{
    if (m_control)
        m_control->cancel = true;
}

void RandomTestController::start()
{
    if (!m_window) {
        m_window = new FrmRandomTest(m_mainWindow);
        connect(m_window, &FrmRandomTest::lineChosen, this, &RandomTestController::showLine);
        connect(m_window, &FrmRandomTest::replayRequested, this, &RandomTestController::replay);
        connect(m_window, &FrmRandomTest::cancelRequested, this, &RandomTestController::cancel);
        connect(m_window, &FrmRandomTest::startRequested, this, &RandomTestController::start);
        connect(m_window, &FrmRandomTest::optionsChanged, this, [this] {
            m_options = m_window->chosenOptions(m_options);
        });
        // First shown across the lower part of the editor, like the check window.
        ScreenPlace::acrossLowerPart(m_window, m_mainWindow);
    }
    cancel();
    // A game of several files is played whole.
    m_runningGame = m_player.gameText(m_buffer.text());
    m_control = std::make_shared<RandomTest::Control>();
    m_window->setOptions(m_options);
    m_window->showRunning(m_options.runs);
    m_window->show();
    m_window->raise();

    runOnWorker(m_watcher, [control = m_control, text = m_runningGame.text(), options = m_options] {
        const QuestScript script = QuestScript::load(text);
        return RandomTest::run(script, options, control.get());
    });
    m_progress.start();
}

void RandomTestController::takeReport()
{
    if (m_watcher.future().resultCount() == 0)
        return;
    // A run cancelled for a newer one leaves its place to it.
    const RandomTest::Report report = m_watcher.future().takeResult();
    m_progress.stop();
    if (!m_window)
        return;
    m_runGame = m_runningGame;
    m_unreached.clear();
    for (const RandomTest::LabelCoverage &label : report.unreachedLabels())
        m_unreached.insert(QuestScript::labelKey(label.name));
    markUnreachedLabels();
    m_endings.clear();
    for (const RandomTest::Ending &ending : report.endings) {
        if (!ending.location.isEmpty() && !m_endings.contains(ending.location))
            m_endings.append(ending.location);
    }
    m_window->showReport(report, &m_runGame);
    // The margin marks the open file's lines: in a game of several files,
    // the lines of the other files are left out.
    LineMarks marks;
    marks.label = QStringLiteral("случайные прогоны");
    for (const RandomTest::LineGames &line : report.lineGames) {
        const int editorLine
            = PlayerController::editorLine(m_runGame, m_player.questFile(), line.line);
        if (editorLine > 0)
            marks.counts.insert(editorLine, line.games);
    }
    Q_EMIT coverageReady(marks);
    Q_EMIT finished();
}

void RandomTestController::markUnreachedLabels()
{
    if (!m_lLab)
        return;
    // Nothing to mark and nothing marked: a long list is left as it is.
    if (m_unreached.isEmpty() && !m_marksShown)
        return;
    bool marked = false;
    for (int i = 0; i < m_lLab->count(); ++i) {
        QListWidgetItem *item = m_lLab->item(i);
        // An entry is the label line as written: ":name ; comment".
        QStringView entry = item->text();
        const qsizetype semicolon = entry.indexOf(u';');
        if (semicolon >= 0)
            entry = entry.left(semicolon);
        const bool unreached
            = entry.startsWith(u':') && m_unreached.contains(QuestScript::labelKey(entry.mid(1)));
        QFont font = item->font();
        font.setItalic(unreached);
        item->setFont(font);
        item->setForeground(unreached ? QBrush(Qt::gray) : QBrush());
        item->setToolTip(unreached ? QStringLiteral("Случайные прогоны сюда не попали")
                                   : QString());
        marked = marked || unreached;
    }
    m_marksShown = marked;
}

void RandomTestController::showLine(int gameLine)
{
    const int sourceLine = PlayerController::editorLine(m_runGame, m_player.questFile(), gameLine);
    if (sourceLine < 1)
        return;
    jumpToLine(m_buffer, m_mainWindow, sourceLine);
}

void RandomTestController::replay(int faultIndex)
{
    if (!m_window || faultIndex < 0 || faultIndex >= m_window->report().faults.size())
        return;
    const RandomTest::Fault &fault = m_window->report().faults[faultIndex];
    FrmPlayer::Replay moves;
    moves.seed = fault.shortest.seed;
    moves.choices = fault.shortest.choices();
    moves.inputs = fault.shortest.inputs();
    moves.key = m_options.key;
    // The game of the text the run played, whatever was edited since.
    m_player.replay(m_runGame.text(), moves);
}
