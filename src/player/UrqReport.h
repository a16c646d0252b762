#pragma once

#include "player/UrqInventory.h"

#include <QList>
#include <QString>
#include <QStringList>

// Something a quest did besides printing text, shown to the player and listed
// in the transcript after the text of the same report.
struct UrqSideEffect
{
    enum class Kind : quint8 { Image, Music, MusicLoop, MusicStop, Sound, Save, Js, File, FileUrl };
    Kind kind;
    QString argument;
};

// A note about the quest, with the source line it concerns (1-based).
struct UrqNotice
{
    QString name; // the missing label, as written
    int sourceLine = 0;
};

// An entry of the inventory's action list: an item's `use_` location.
struct UrqUse
{
    QString caption; // "Lamp", "Big Rock: kick", "inv: look"
    QString item;    // the item, "" for actions of the whole inventory
    QString label;   // the location run
    bool operator==(const UrqUse &) const = default;
};

// What the player has to show when the game stops to wait, quits or fails: the
// changes since the previous report and the reason it stopped.
struct UrqReport
{
    enum class Stop : quint8 { Choice, Pause, Input, AnyKey, Quit, Error };
    // Why a game stopped with an error.
    enum class Fault : quint8 {
        None,
        PastLastLine,     // ran past the last line without `end`
        EndlessLoop,      // too many lines without a stop
        BadExpression,    // an unmatched ")" or a minus before "("
        StringTooLong,    // a built string over the limit
        SubstitutionLoop, // `#...$` that keeps substituting itself
        TooDeep,          // procedures nested too deep
        TokensNeedString, // `tokens` given something else
        ScreenFull,       // too much text on the screen
        TooManyEffects,   // too many sounds and pictures in one step
        TooMuchWork,      // a step cut up or built too much text
        TooManyVariables, // more variables than the limit
        TooManyItems,     // more inventory items than the limit
    };

    Stop stop = Stop::Choice;
    bool cls = false;      // text shown at the previous report is gone
    QStringList textLines; // new text, one entry per finished line (HTML kept)
    QList<UrqSideEffect> effects;
    QList<UrqNotice> missingLabels;
    bool inventoryChanged = false;
    QList<UrqInventory::Item> inventory;

    double pauseMs = 0;        // Pause: NaN when the quest gave no number
    QString variable;          // Input / AnyKey: the variable as written, "" for none
    Fault fault = Fault::None; // Error: what went wrong
    QString faultDetail;       // Error: the expression, the limit, ...
    QString error;             // Error: the transcript's text of the fault
    int errorLine = 0;         // Error: the source line (1-based)

    QStringList buttons; // Choice: captions
    QStringList links;   // Choice: captions of the live links
    QList<UrqUse> uses;  // Choice: the inventory's actions
};
