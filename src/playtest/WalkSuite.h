#pragma once

#include "player/UrqEngine.h"
#include "playtest/WalkReplay.h"

#include <QList>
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
// with its line. Runs in any thread.
QList<WalkOutcome>
run(const QString &questText, const QStringList &walkPaths, UrqEngine::Options options = {});

} // namespace WalkSuite
