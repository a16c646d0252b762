#pragma once

#include "player/UrqEngine.h"
#include "playtest/WalkReplay.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The outcome of one walk file of a quest.
struct WalkOutcome
{
    QString path;
    WalkResult result;
};

namespace WalkSuite {

// Plays each walk file on `questText` (decoded already: a walk's `encoding`
// line does not apply). A file that cannot be read is an Unreadable outcome
// with its line. Runs in any thread. With `lineWalks`, every line of the text
// (1-based) that holds a command gets the number of walks that ran it.
QList<WalkOutcome> run(const QString &questText,
                       const QStringList &walkPaths,
                       UrqEngine::Options options = {},
                       QMap<int, quint64> *lineWalks = nullptr);

} // namespace WalkSuite
