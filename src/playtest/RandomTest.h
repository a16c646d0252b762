#pragma once

#include "player/UrqEngine.h"
#include "player/UrqReport.h"
#include "urq/QuestScript.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Random play-testing: many seeded games of a quest played headless, each
// choice drawn at random (or guided towards what the games so far saw least),
// and what they found: the labels and lines reached, where games ended, and the
// faults a player can hit, each with the shortest game found that hits it.
// Game number i plays with the seed `seed + i`, so the results are the same
// whatever the number of threads.
namespace RandomTest {

struct Options
{
    int runs = 1000;
    int steps = 200; // choices per game
    qint64 seed = 1;
    int jobs = 0; // threads at most (0: one per core); fewer when the games' memory asks it
    bool guided = false;
    QStringList inputs; // answers to `input`, drawn at random; empty: defaultInputs()
    int key = 13;       // the key every `anykey` gets
    // Pauses, inputs and keys between two choices before a game counts as
    // stuck in a loop (as `tarvel-cli play` counts them).
    int maxWaits = 10000;
    UrqEngine::Options engine; // the dialect and the limits
};

// A word, a number and an empty answer.
QStringList defaultInputs();

// One move of a game, in the order it was made.
struct Move
{
    enum class Kind : quint8 { Choose, Input, Key };
    Kind kind = Kind::Choose;
    QString
        value; // "3", "L2", "U1" (as `tarvel-cli play --choices` takes them); the answer; the key
    QString caption; // Choose: the caption of what was chosen
};

// What replays a game up to where it found something.
struct Reproducer
{
    int game = 0; // the game's number, from 0
    qint64 seed = 0;
    QList<Move> moves;

    QStringList choices() const;
    QStringList inputs() const;
    bool usesItems() const; // a choice of an inventory action ("U1")
};

struct Fault
{
    enum class Kind : quint8 {
        EndlessLoop,
        MissingLabel,
        PastLastLine,
        BadExpression,
        ResourceLimit
    };
    Kind kind = Kind::EndlessLoop;
    UrqReport::Fault engineFault
        = UrqReport::Fault::None; // None: a missing label or waits without end
    int line = 0;                 // the quest's line (1-based)
    QString location; // the label whose location holds it, as written; "" before the first label
    QString missingLabel; // MissingLabel: the label as written
    QString message;      // what went wrong, as the player window says it
    int games = 0;        // games that hit it
    Reproducer shortest;  // the fewest choices found
    // Replayed from a fresh start as `tarvel-cli play` replays it, the
    // reproducer met the same fault.
    bool confirmed = false;
};

struct Ending
{
    bool quit = false; // `quit`; otherwise nothing left to choose
    int line = 0;
    QString location; // as written
    int games = 0;
};

struct LabelCoverage
{
    QString name;        // as its label line writes it (the `;` comment cut)
    int line = 0;        // the label's line in the quest (1-based)
    quint64 entered = 0; // times the games entered it
};

// How many games ran a line holding commands.
struct LineGames
{
    int line = 0; // in the quest (1-based)
    quint32 games = 0;
};

struct Report
{
    int games = 0;        // games played to their end, their step limit or a fault
    qint64 steps = 0;     // choices made in all
    int stoppedGames = 0; // games that used up their steps
    bool cancelled = false;
    QList<LabelCoverage> labels; // every label, in file order
    int commandLines = 0;        // lines holding commands (not labels)
    int executedLines = 0;       // of them, run at least once
    QList<LineGames> lineGames;  // every command line, in file order
    QList<Ending> endings;       // by line
    QList<Fault> faults;         // by line, then kind

    int enteredLabels() const;
    QList<LabelCoverage> unreachedLabels() const;
};

// Progress and cancelling for a caller on another thread.
struct Control
{
    std::atomic<int> gamesDone{0};
    std::atomic<bool> cancel{false};
};

Report run(const QuestScript &script, const Options &options, Control *control = nullptr);

// The kind of fault a game stopped on, as the reports tell them apart.
Fault::Kind faultKind(UrqReport::Fault fault);
// "бесконечный цикл", "нет метки", ...
QString kindText(Fault::Kind kind);
// "endless-loop", "missing-label", ... (for data formats)
QString kindKey(Fault::Kind kind);

} // namespace RandomTest
