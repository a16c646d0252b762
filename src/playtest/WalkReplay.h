#pragma once

#include "player/UrqEngine.h"
#include "player/Walkthrough.h"

#include <QString>
#include <QStringList>

// Plays the steps of a walk on an engine without a window, one at a time, and
// checks its expectations: pauses are waited out at once, and an `anykey` gets
// Enter (13) unless the walk answers it with a `key` before its next action. A step that does not
// fit the game - a caption not on the screen or on it twice, an answer the game does not ask for,
// an expectation not met - fails with a message saying what was expected and what the game showed.
class WalkReplay
{
public:
    // `engine` has been started (or started at a label) and not yet run.
    explicit WalkReplay(UrqEngine &engine);

    // Runs the game to the next point where it waits for the player (a choice,
    // an answer, a key) or ends.
    void settle();
    // Plays or checks one step; false, with `failure` set, when it does not fit.
    // `keyComes`: a `key` follows before the next action (see keyComes()), so a
    // waiting `anykey` is left for it.
    bool apply(const WalkStep &step, QString *failure, bool keyComes = false);
    // Whether the first action from `index` on is a `key`.
    static bool keyComes(const QList<WalkStep> &steps, qsizetype index);
    // After the last step: false when the game stopped on an error of the quest.
    bool finish(QString *failure);

    // The text shown since the last choice, as plain text, one entry a line.
    const QStringList &textSinceChoice() const { return m_text; }
    // What the screen offers now, for messages: `кнопки "A", "B"; ссылки "C"`.
    QString offeredText() const;

    // A caption as a walk names it: the HTML as plain text, spaces trimmed.
    static QString plainCaption(const QString &caption);
    // What a walk records for a click on button `index` (on link `index` when
    // `link`) of `report`: `choose CAPTION` when the caption names that entry
    // alone, `choose #N` or `choose LN` otherwise.
    static WalkStep choiceStep(const UrqReport &report, bool link, int index);

private:
    bool choose(const WalkStep &step, QString *failure);
    bool expect(const WalkStep &step, QString *failure);
    // Why the game cannot take a choice now, or "".
    QString notAtChoice() const;
    void clickedChoice();

    UrqEngine &m_engine;
    QStringList m_text;
};

// The outcome of one walk.
struct WalkResult
{
    enum class Status : quint8 { Pass, Fail, Unreadable };
    Status status = Status::Pass;
    int steps = 0;     // the steps that moved the game on
    int line = 0;      // Fail, Unreadable: the walk's line
    QString message;   // Fail, Unreadable: what went wrong
    QString location;  // Fail: the location the game stood in
    int questLine = 0; // Fail: the quest's line the game stood at (1-based)
};

namespace WalkRunner {

// Plays `walk` on `script` from the start. `options` give the limits, the
// clock and the dialect a walk without `mode` plays in; the seed is the walk's.
// With `lineCounts` (one a line of the script), each line run counts there.
WalkResult run(const QuestScript &script,
               const Walkthrough &walk,
               UrqEngine::Options options = {},
               quint32 *lineCounts = nullptr);

} // namespace WalkRunner
