#pragma once

#include "playtest/RandomTest.h"
#include "urq/JoinedQuest.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Случайные прогоны": a tool window with the options of a run (games, choices
// a game, seed, guided or uniform choices, threads) and "Начать", that shows a
// run's progress with a "Отмена" button, then its report like the check window: the faults, the
// labels no game entered and the endings, each with its line. Choosing an entry
// (double-click or Enter) asks for its line to be shown; "Воспроизвести" asks
// for the chosen fault's game to be played again in the player window.
class FrmRandomTest : public QWidget
{
    Q_OBJECT

public:
    explicit FrmRandomTest(QWidget *parent = nullptr);

    // The options the fields show; editing a field reports optionsChanged().
    void setOptions(const RandomTest::Options &options);
    // `options` with the fields' values put in.
    RandomTest::Options chosenOptions(RandomTest::Options options) const;

    // A run of `games` games started: the progress bar in place of the report.
    void showRunning(int games);
    void setGamesDone(int games);
    // `game`: the files of a game of several, whose lines the entries name
    // as "file:line" (null for a quest of one file).
    void showReport(const RandomTest::Report &report, const JoinedQuest *game = nullptr);
    const RandomTest::Report &report() const { return m_report; }

    // "Случайные прогоны - ошибок: 1, не пройдено меток: 2 из 10".
    static QString titleFor(const RandomTest::Report &report);

Q_SIGNALS:
    void lineChosen(int sourceLine);
    void replayRequested(int faultIndex);
    void cancelRequested();
    void startRequested();
    void optionsChanged();

private:
    void choose(QTreeWidgetItem *item);
    void replayCurrent();
    int currentFault() const;

    QSpinBox *m_spnRuns;
    QSpinBox *m_spnSteps;
    QSpinBox *m_spnSeed;
    QComboBox *m_cboChoices;
    QSpinBox *m_spnJobs;
    QPushButton *m_cmdStart;
    QLabel *m_lblSummary;
    QProgressBar *m_prgGames;
    QPushButton *m_cmdCancel;
    QTreeWidget *m_lstResults;
    QPushButton *m_cmdReplay;
    RandomTest::Report m_report;
};
