#pragma once

#include "playtest/Explore.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The report of the search over every path as text, as JSON, and its paths as
// walkthrough files.
namespace ExploreOutput {

// How the walks name the quest's rules and encoding ("" to leave them out).
struct WalkSettings
{
    QString mode;
    QString encoding;
};

// "1, L2, ввод «да», клавиша 13"; "(начало)" for no moves.
QString pathText(const Explore::Path &path);
// "доказано: ни один путь не ведёт" when the search was complete, else "".
QString provedText(const Explore::Report &report);
// Why the search was not complete: "предел состояний", ...; "" when it was.
QString incompleteText(const Explore::Report &report);

QStringList text(const Explore::Report &report, const Explore::Options &options);
QJsonObject json(const Explore::Report &report);

// One walk file: its name and text.
struct WalkFile
{
    QString name; // "01-ending-line5.walk"
    QString text;
};
// Every ending, trap and fault whose path a seed replays, as a walk: an
// ending's walk ends in `expect end`.
QList<WalkFile> walks(const Explore::Report &report, const WalkSettings &settings);

} // namespace ExploreOutput
