#pragma once

#include "player/UrqEngine.h"
#include "player/Walkthrough.h"
#include "playtest/RandomTest.h"
#include "urq/QuestScript.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// Every path of a game, not a sample: a search over the game's states from the
// start. From each state every choice is taken (buttons, links, inventory
// actions, each answer of a small set to `input`, the key to `anykey`), and
// chance branches: `rndN` into each of its N values (past a limit, into values
// spread over the range) and `rnd` into a few fixed values. A state met before
// (by UrqEngine::stateHash()) is not walked again, so loops end. The states
// are taken level by level, in the order they were found, so the result is
// the same whatever the number of threads.
namespace Explore {

struct Options
{
    qint64 maxStates = 1000000;
    double seconds = 0; // 0: no time limit
    // The resident memory the process may gain in the search (0: no limit).
    qint64 maxMemory = qint64(2) << 30;
    int jobs = 0;          // threads (0: one per core)
    QStringList inputs;    // the answers tried at each `input`; empty: RandomTest::defaultInputs()
    int key = 13;          // the key every `anykey` gets
    int maxRange = 10;     // `rndN` up to this N takes each value; above, this many spread values
    int maxOutcomes = 256; // outcomes of chance walked after one choice, the rest cut
    int maxWaits = 10000;  // pauses in a row before a game counts as stuck in a loop
    UrqEngine::Options engine;
};

// The numbers `rnd` takes (in the middle of each quarter).
const std::vector<double> &plainRandomValues();

// One draw of chance on a path: which of `width` outcomes it took of a `rnd`
// (range 0) or `rndN` (range N).
struct Draw
{
    double range = 0;
    int width = 1;
    int branch = 0;
    int value = 0; // rndN: the value less one; rnd: the quarter
};

// The moves from the start to a state, and chance's draws on the way.
struct Path
{
    QList<RandomTest::Move> moves;
    std::vector<Draw> draws;
    // A seed under which the player's generator draws as the path does (0:
    // none found), and whether the walk of the path with it, replayed from the
    // start, met what the search met.
    qint64 seed = 0;
    bool replays = false;
    int choices() const;
};

struct Ending
{
    bool quit = false; // `quit`; otherwise nothing left to choose
    int line = 0;      // the quest's line (1-based)
    QString location;  // as written
    int states = 0;    // states that end here
    Path path;         // the shortest
};

// A state from which no ending and no fault can be reached any more: the
// player can go on choosing but never finish. Traps are listed by the location
// the player stands in on entering one.
struct Trap
{
    int line = 0; // where the game waits on entering (1-based)
    QString location;
    int states = 0;       // trapped states at this location
    Path path;            // the shortest way in; its last choice leads in
    QString choice;       // the caption of that choice
    QString fromLocation; // where that choice was taken
};

struct Fault
{
    RandomTest::Fault::Kind kind = RandomTest::Fault::Kind::EndlessLoop;
    UrqReport::Fault engineFault = UrqReport::Fault::None;
    int line = 0;
    QString location;
    QString missingLabel;
    QString message; // as the player window says it
    int states = 0;  // states that meet it
    Path path;       // the shortest
};

struct Label
{
    QString name; // as written
    int line = 0; // 1-based
    bool reached = false;
};

// An `if` line of which one side never ran.
struct Branch
{
    int line = 0;           // 1-based
    bool thenTaken = false; // the condition held at least once
    bool elseTaken = false; // ... failed at least once
};

struct Report
{
    bool complete = false;    // every state was walked, chance in full
    bool stateLimit = false;  // stopped at maxStates
    bool timeLimit = false;   // stopped at the time limit
    bool memoryLimit = false; // stopped at the memory limit
    bool cancelled = false;
    bool chanceSampled = false; // some `rnd` or `rndN` took only some values
    qint64 states = 0;          // distinct states found
    qint64 transitions = 0;     // moves tried (with chance's outcomes)
    double seconds = 0;
    QList<Label> labels;        // every label, in file order
    QList<int> unexecutedLines; // command lines never run (1-based)
    int commandLines = 0;
    QList<Branch> branches; // `if` lines with a side never taken
    QList<Ending> endings;  // by line
    QList<Trap> traps;      // by line
    QList<Fault> faults;    // by line, then kind
    // Coverage for the editor's margin: every command line by its source line
    // (1-based) with the times it ran, 0 for never.
    QMap<int, quint64> lineCounts;

    int reachedLabels() const;
};

// Progress and cancelling for a caller on another thread.
struct Control
{
    std::atomic<qint64> states{0};
    std::atomic<bool> cancel{false};
};

Report run(const QuestScript &script, const Options &options, Control *control = nullptr);

// A seed under which the player's own generator draws as `path` does, so that
// a walk with it replays the path; 0 when none was found among the first
// `tries`.
qint64 seedFor(const Path &path, qint64 tries = 1 << 22);

// The path as a walk: `seed`, then its moves; `expect` lines are the caller's.
Walkthrough walkOf(const Path &path, qint64 seed);

} // namespace Explore
