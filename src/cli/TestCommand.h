#pragma once

#include "cli/CliIo.h"

#include <QString>
#include <QStringList>

// `tarvel-cli test`: replays a quest's walkthroughs headless and checks them.
namespace TestCommand {

int run(const QStringList &arguments, CliIo &io);
QString helpText();

} // namespace TestCommand
