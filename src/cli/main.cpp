// tarvel-cli: the editor's tools on the command line (no display needed).
#include "cli/CliCommands.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CliIo io;
    const int code = Cli::run(app.arguments().mid(1), io);
    std::fflush(stdout);
    return code;
}
