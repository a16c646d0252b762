#pragma once

#include "cli/CliIo.h"

#include <QString>
#include <QStringList>

// `tarvel-cli play`: plays a quest headless and prints its transcript.
namespace PlayCommand {

int run(const QStringList &arguments, CliIo &io);
QString helpText();

} // namespace PlayCommand
