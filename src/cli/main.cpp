// tarvel-cli: the editor's tools on the command line (no display needed).
#include "cli/CliCommands.h"
#include "core/NativePath.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CliIo io;
    // The arguments as the system gives them: a file name that is not UTF-8 (a
    // Windows-1251 name from an old archive) still names its file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(NativePath::decode(argv[i]));
    const int code = Cli::run(arguments, io);
    std::fflush(stdout);
    return code;
}
