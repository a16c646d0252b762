#pragma once

#include "core/LineMarks.h"
#include "playtest/RandomTest.h"
#include "urq/JoinedQuest.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class EditorBuffer;
class PlayerController;
class FrmRandomTest;
class QListWidget;
class QWidget;

// "Случайные прогоны": plays random games of the editor's text (unsaved changes
// included) on worker threads while the editor stays usable, shows the progress
// and then the report in the "Случайные прогоны" window; an entry chosen there
// puts the editor's caret on its line, and "Воспроизвести" replays a fault's
// game in the player window, up to the fault.
class RandomTestController : public QObject
{
    Q_OBJECT

public:
    // `lLab` is the label panel's list, where the labels the last run never
    // entered are marked.
    RandomTestController(EditorBuffer &buffer,
                         PlayerController &player,
                         QListWidget *lLab,
                         QWidget *mainWindow);
    ~RandomTestController() override;

    // Starts a run on the text as it stands (a run under way is cancelled first).
    void start();
    void cancel();
    bool isRunning() const;

    // The settings of the next run: the defaults until the window's fields
    // change them.
    RandomTest::Options &options() { return m_options; }

    FrmRandomTest *window() const;

    // Marks the labels the last run never entered in the label panel: grey,
    // italic, with a tooltip. Called again whenever the panel is refilled.
    void markUnreachedLabels();
    // The locations where the games of the last run ended, as written.
    const QStringList &endings() const { return m_endings; }

Q_SIGNALS:
    // A run's report is shown.
    void finished();
    // How many games ran each command line of the text the run played.
    void coverageReady(const LineMarks &marks);

private:
    void takeReport();
    void showLine(int sourceLine);
    void replay(int faultIndex);

    EditorBuffer &m_buffer;
    PlayerController &m_player;
    QListWidget *m_lLab;
    QSet<QString> m_unreached; // label keys of the last run
    QStringList m_endings;
    bool m_marksShown = false; // some entry of the label panel is marked unreached
    QWidget *m_mainWindow;
    RandomTest::Options m_options;
    JoinedQuest m_runGame; // the game the shown report belongs to
    JoinedQuest m_runningGame;
    std::shared_ptr<RandomTest::Control> m_control;
    QFutureWatcher<RandomTest::Report> m_watcher;
    QTimer m_progress;
    QPointer<FrmRandomTest> m_window;
};
