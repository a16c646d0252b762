#pragma once

#include "core/Dialogs.h"
#include "player/UrqEngine.h"
#include "player/Walkthrough.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PlayerBrowser;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QVBoxLayout;
class StatePanel;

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
    // at the location holding that line of the text, with empty variables, or
    // with `startState` set ("NAME = VALUE" each, see UrqEngine::setByAuthor).
    void play(const QString &questText,
              const QString &questFile,
              int fromSourceLine = 0,
              const QStringList &startState = {});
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

    // The boxes and file dialogs the window asks through (none: the commands
    // that need them do nothing).
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    // tarvel.conf: where the window keeps whether "Состояние" is shown.
    void setSettingsFile(const QString &path);
    // The state panel, shown or hidden with "Вид" -> "Состояние".
    StatePanel *statePanel() const { return m_statePanel; }
    void showStatePanel(bool shown);
    // The quest file's encoding, as a saved game names it.
    void setQuestEncoding(const QString &name) { m_questEncoding = name; }

    // Every choice, answer and key of this game so far, and the text
    // expectations added on the way: what "Записать прохождение..." writes.
    const QList<WalkStep> &recordedSteps() const { return m_steps; }
    Walkthrough recordedWalk() const;

    // "Назад": the game as it was just before its last choice (or the last
    // state the author set), played again from the start with the same seed.
    // False at the start of the game.
    bool stepBack();
    // The author sets a variable, or an item's count with `inv_ITEM`, as the
    // state panel does (see UrqEngine::setByAuthor): at once, as one step of
    // the game that "Назад" undoes. False while the game runs or is over.
    bool setState(const QString &name, const QString &value);
    // Writes the game to `path` (see SavedGame); false, said in a box, when it
    // cannot be written.
    bool saveGame(const QString &path);
    // Reads a saved game and plays it again. A file that is not a saved game of
    // this quest leaves the game as it was; a save the quest no longer fits
    // stops at the last step that fits and says which one did not. False when
    // the game was left as it was.
    bool loadGame(const QString &path);
    // Writes the recorded game as a walkthrough (UTF-8); false, said in a box,
    // when it cannot be written or the game did not start at the first line.
    bool recordWalk(const QString &path);
    // "Ожидать этот текст": adds `expect text` for each line of the text
    // selected on the screen; false (said in the status line) when nothing is
    // selected or the text was shown before the last choice.
    bool expectSelectedText();

Q_SIGNALS:
    // The user asked to see a line of the quest text (1-based).
    void lineRequested(int sourceLine);
    // The author set a variable or an item's count (see setState()).
    void stateSet(const QString &name, const QString &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Starts the engine where the game starts, with the start state set.
    void startEngine();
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
    // Digits 1-9 choose the buttons in order; true when the key chose one.
    bool chooseByDigit(const QKeyEvent &event);
    void showBackButton();
    void buildMenus(QVBoxLayout *layout);
    // Takes a step the player made: records it and runs the game on.
    void took(const WalkStep &step, bool choice);
    // Plays `steps` again from the start; the index of the first action that
    // does not fit (steps.size() when all do), with `failure` saying why.
    qsizetype replay(const QList<WalkStep> &steps, QString *failure = nullptr);
    // While a command of the player asks: its boxes and file dialogs stand
    // over the player, which comes back to the front when they close.
    class AskingOver
    {
    public:
        explicit AskingOver(FrmPlayer &player);
        ~AskingOver();

    private:
        Dialogs::Over m_over;
        FrmPlayer &m_player;
    };

    void askSetState();
    void askSaveGame();
    void askLoadGame();
    void askRecordWalk();
    QString questBaseName() const;
    Dialogs::FileRequest
    fileRequest(const QString &title, const QString &filter, const QString &fileName = {}) const;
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
    QPushButton *m_cmdBack = nullptr; // "Назад", shown while a step back is possible

    QAction *m_mBack = nullptr;
    QAction *m_mState = nullptr;
    StatePanel *m_statePanel = nullptr;
    QString m_settingsFile;
    Dialogs *m_dialogs = nullptr;
    QString m_questText;
    QString m_questFile;
    QString m_questEncoding;
    QList<WalkStep> m_steps;       // the game so far
    QStringList m_textSinceChoice; // plain text shown since the last choice

    UrqEngine::Options m_options;
    std::unique_ptr<UrqEngine> m_engine;
    int m_startLabel = -1;     // label line the game starts at, -1 for the first line
    QStringList m_startState;  // "NAME = VALUE" set before the first line runs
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
