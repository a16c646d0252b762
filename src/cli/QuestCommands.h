#pragma once

#include "cli/CliIo.h"

#include <QString>
#include <QStringList>

// The commands of `tarvel-cli` that read a quest and print what the editor
// shows about it: `check`, `labels`, `inventory`, `report` and `graph`. Each
// has a function that runs it and its help text.
namespace QuestCommands {

int check(const QStringList &arguments, CliIo &io);
QString checkHelp();

int labels(const QStringList &arguments, CliIo &io);
QString labelsHelp();

int inventory(const QStringList &arguments, CliIo &io);
QString inventoryHelp();

int report(const QStringList &arguments, CliIo &io);
QString reportHelp();

int graph(const QStringList &arguments, CliIo &io);
QString graphHelp();

} // namespace QuestCommands
