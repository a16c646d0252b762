#pragma once

#include "playtest/RandomTest.h"
#include "urq/JoinedQuest.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The random play-testing report as text, as JSON, and each fault's
// reproducer as a `tarvel-cli play` command line and as a walkthrough file.
namespace RandomTestOutput {

// How the reproducer's quest is named and read on the command line.
struct PlaySettings
{
    QString questPath;
    QString mode;           // "" for the default rules
    QString encoding;       // "" for the automatic choice
    qint64 maxLines = 0;    // 0 for the default limit
    bool wholeGame = false; // --game: the quest stands for its folder's game
    // The files of a game of several, to name a line by file and line; null
    // (or one file) for a quest's own lines.
    const JoinedQuest *files = nullptr;
};

// "'tarvel-cli' play 'квест.qst' --seed 5 --choices 1,L2 --inputs=да,"
// quoted for a POSIX shell.
QString playCommand(const RandomTest::Reproducer &reproducer, const PlaySettings &settings);
// The same as separate arguments (after "play").
QStringList playArguments(const RandomTest::Reproducer &reproducer, const PlaySettings &settings);

// The reproducer as walkthrough lines: `seed`, then `choose #N`, `choose LN`,
// `use #N`, `input ...` and `key N` in the order they were made, ending in
// comments about the fault.
QString walkText(const RandomTest::Fault &fault, const PlaySettings &settings);
// "строка12-бесконечный-цикл.walk"-like name, unique within the report.
QString walkFileName(const RandomTest::Fault &fault, int number);

// The report for a person, line by line.
QStringList text(const RandomTest::Report &report,
                 const RandomTest::Options &options,
                 const PlaySettings &settings);
QJsonObject json(const RandomTest::Report &report,
                 const RandomTest::Options &options,
                 const PlaySettings &settings);

// One line `LINE COUNT` for every line holding commands, in file order: how
// many games ran it (what `tarvel-cli randomtest --coverage` writes).
QString coverageText(const RandomTest::Report &report);

// "строка 12, локация «зал»: похоже на бесконечный цикл ..." ("_intro.qst:12, ..."
// in a game of several files).
QString faultLine(const RandomTest::Fault &fault, const PlaySettings &settings = PlaySettings());

// A word quoted for a POSIX shell when it needs it.
QString shellQuoted(const QString &word);

} // namespace RandomTestOutput
