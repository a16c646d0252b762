#pragma once

#include "cli/CliIo.h"

#include <QString>
#include <QStringList>

// `tarvel-cli explore`: walks every state of a game from the start and reports
// what no path reaches, the endings, the traps and the faults, each with its
// shortest path.
namespace ExploreCommand {

int run(const QStringList &arguments, CliIo &io);
QString helpText();

} // namespace ExploreCommand
