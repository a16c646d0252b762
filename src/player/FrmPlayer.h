#pragma once

#include "player/UrqEngine.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PlayerBrowser;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QVBoxLayout;

// The player window: plays the quest of the editor the way a URQ player does,
// with the text and its links, the buttons, the inventory and its actions, a
// line for `input`, a prompt for `anykey` and real pauses. Faults and missing
// labels are listed with their lines; a click on one asks the editor to show it.
class FrmPlayer : public QWidget
{
    Q_OBJECT

public:
    explicit FrmPlayer(QWidget *parent = nullptr);
    ~FrmPlayer() override;

    // Starts a game of `questText`. Pictures come from the folder of `questFile`
    // ("" for a quest without a file). With `fromSourceLine` > 0 the game starts
    // at the location holding that line of the text, with empty variables.
    void play(const QString &questText, const QString &questFile, int fromSourceLine = 0);
    // "Заново": the same game from where it started.
    void restart();

    // Random numbers and the clock; a fixed seed makes games repeatable.
    void setSeed(qint64 seed) { m_options.seed = seed; }
    void setClock(std::function<double()> clock) { m_options.clock = std::move(clock); }
    // How many lines run between two looks at the window's events.
    void setLinesPerSlice(qint64 lines) { m_linesPerSlice = lines; }

    // A game to make again: the seed, the choices as `tarvel-cli play --choices`
    // names them ("3", "L2", "U1"), the answers to `input` in order ("1" once
    // they run out) and the key every `anykey` gets.
    struct Replay
    {
        qint64 seed = 1;
        QStringList choices;
        QStringList inputs;
        int key = 13;
    };
    // Starts a game of `questText` as headless tools play it (this seed, their
    // fixed clock) and makes its moves one after another without waiting for
    // pauses; from where they end the game goes on by hand.
    void replay(const QString &questText, const QString &questFile, const Replay &moves);
    // True while moves of a replay are still to be made.
    bool isReplaying() const { return m_replay.has_value(); }

    // True while the quest runs between two stops.
    bool isBusy() const;
    const UrqEngine *engine() const { return m_engine.get(); }

Q_SIGNALS:
    // The user asked to see a line of the quest text (1-based).
    void lineRequested(int sourceLine);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void run();
    void runSlice();
    void showReport();
    void showScreen();
    void showButtons(const UrqReport &report);
    void showInventory();
    void clearWaits();
    void addNotice(const QString &text, int sourceLine);
    void chooseButton(int index);
    void followLink(const QUrl &url);
    void submitInput();
    void offerActions(QListWidgetItem *item);
    bool waitsForKey() const;
    void continueReplay();

    PlayerBrowser *m_txtScreen = nullptr;
    QWidget *m_wButtons = nullptr;
    QVBoxLayout *m_buttonsLayout = nullptr;
    QListWidget *m_lstInv = nullptr;
    QMenu *m_mnuUses = nullptr;
    QWidget *m_wInput = nullptr;
    QLineEdit *m_txtInput = nullptr;
    QLabel *m_lblAnyKey = nullptr;
    QListWidget *m_lstNotices = nullptr;
    QLabel *m_lblStatus = nullptr;
    QPushButton *m_cmdRestart = nullptr;

    UrqEngine::Options m_options;
    std::unique_ptr<UrqEngine> m_engine;
    int m_startLabel = -1;     // label line the game starts at, -1 for the first line
    UrqDialect m_shownDialect; // the rules the status line last named
    qint64 m_linesPerSlice = 20000;
    QTimer m_sliceTimer;
    QTimer m_pauseTimer;
    std::optional<Replay> m_pendingReplay; // given to the next play()
    std::optional<Replay> m_replay;        // the moves being made
    qsizetype m_replayChoice = 0;
    qsizetype m_replayInput = 0;
    int m_replayWaits = 0; // pauses, inputs and keys since the last choice
};
