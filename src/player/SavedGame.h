#pragma once

#include "player/Walkthrough.h"
#include "urq/UrqDialect.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A saved game: not the game's state but how to play it again - the quest it
// belongs to, the rules and the seed it was played with, and the player's
// choices, answers and keys in order. Restoring replays them, so a save stays
// small and shows exactly what the game showed.
struct SavedGame
{
    QString quest;    // the quest's file name, without its folder
    QString md5;      // of the quest's text as played (UTF-8), in hex
    UrqDialect mode;  // the rules the game started in
    QString encoding; // the quest file's encoding as a walk names it, "" unknown
    qint64 seed = 1;
    QString start;         // the label the game started at, "" for the first line
    QList<WalkStep> steps; // actions only

    QByteArray toJson() const;
    // nullopt, with `error` saying why, for a file that is not a saved game
    // (another format, a field missing or wrong, cut short).
    static std::optional<SavedGame> fromJson(const QByteArray &json, QString *error);

    static QString md5Of(const QString &questText);
};
