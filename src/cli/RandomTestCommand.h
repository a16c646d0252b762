#pragma once

#include "cli/CliIo.h"

#include <QString>
#include <QStringList>

// `tarvel-cli randomtest`: plays many seeded random games headless and reports
// coverage, endings and faults with their reproducers.
namespace RandomTestCommand {

int run(const QStringList &arguments, CliIo &io);
QString helpText();

} // namespace RandomTestCommand
