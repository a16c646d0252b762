#include "run/Processes.h"

#include <QProcess>

QStringList splitCommandLine(const QString &commandLine)
{
    return commandLine.split(u' ', Qt::SkipEmptyParts);
}

namespace {
// A process set up for the command line; false when the line names no program.
bool prepare(QProcess &process, const QString &commandLine, const QString &workingDir)
{
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty())
        return false;
    process.setProgram(parts.takeFirst());
    process.setArguments(parts);
    process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    return true;
}
} // namespace

bool StartDetached(const QString &commandLine, const QString &workingDir)
{
    QProcess process;
    return prepare(process, commandLine, workingDir) && process.startDetached();
}

bool RunAndWait(const QString &commandLine, const QString &workingDir, const ProcessWaiter &wait)
{
    QProcess process;
    if (!prepare(process, commandLine, workingDir))
        return false;
    // The tool's output goes where the editor's goes, so it never fills a pipe.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    if (wait)
        wait(process);
    else
        process.waitForFinished(-1);
    return true;
}
