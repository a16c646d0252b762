#pragma once

#include "cli/CliIo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The sub-commands of `tarvel-cli`, as a table: each has a name, a one-line
// summary for the general help, its own help text and the function that runs it.
namespace Cli {

enum ExitCode { Ok = 0, Fault = 1, Usage = 2 };

struct Command
{
    QString name;
    QString summary;
    QString help;
    std::function<int(const QStringList &arguments, CliIo &io)> run;
};

const QList<Command> &commands();

// Runs the tool on its arguments (without the program name); returns the exit code.
int run(const QStringList &arguments, CliIo &io);

// The general help: usage and the table of commands.
QString helpText();
QString versionText();

} // namespace Cli
