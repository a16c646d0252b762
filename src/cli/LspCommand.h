#pragma once

#include "cli/CliIo.h"

#include <QString>
#include <QStringList>

// `tarvel-cli lsp`: the language server over standard input and output.
namespace LspCommand {

int run(const QStringList &arguments, CliIo &io);
QString helpText();

} // namespace LspCommand
