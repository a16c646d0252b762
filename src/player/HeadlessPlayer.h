#pragma once

#include "player/UrqEngine.h"
#include "urq/QuestScript.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Plays a quest without a window: takes the choices from a list (or draws them
// with the seeded walk), answers every `input` and `anykey` from the options,
// and writes the transcript line by line.
class HeadlessPlayer
{
public:
    struct Options
    {
        std::optional<QStringList> choices; // "1", "L2", "U1", in order
        int walk = -1;                      // draw this many choices instead
        QStringList inputs;                 // answers to `input`, then "1"
        int key = 13;                       // the key code `anykey` gets
        bool listUses = false;              // list the inventory's actions (choices U1...)
        // Pauses, inputs and keys between two choices before the game counts as
        // stuck in a loop (a window would wait on; a transcript must end).
        int maxWaits = 10000;
        // The seed (of `rnd` and of the walk) and the limits of the interpreter.
        UrqEngine::Options engine;
    };

    enum class Outcome { End, Stop, Quit, Error };

    // Returns how the game ended; `emit` receives each transcript line.
    static Outcome play(const QuestScript &script,
                        const Options &options,
                        const std::function<void(const QString &)> &emit);
    // The same, collecting the lines.
    static QStringList
    transcript(const QuestScript &script, const Options &options, Outcome *outcome = nullptr);

    // A choice token is well formed: "3", "L2" or "U1" (numbers from 1).
    static bool validChoice(const QString &token);
};
