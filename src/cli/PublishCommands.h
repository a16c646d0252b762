#pragma once

#include "cli/CliIo.h"

#include <QString>
#include <QStringList>

// `tarvel-cli info` (what a game says about itself) and `tarvel-cli package`
// (the game in one zip for a web URQ player).
namespace PublishCommands {

QString infoHelp();
int info(const QStringList &arguments, CliIo &io);

QString packageHelp();
int package(const QStringList &arguments, CliIo &io);

} // namespace PublishCommands
