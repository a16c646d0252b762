#include "run/Processes.h"

#include <QFileInfo>
#include <QProcess>

namespace {
// A process set up to start the program; false when no program is named.
bool prepare(QProcess &process,
             const QString &program,
             const QStringList &arguments,
             const QString &workingDir)
{
    if (program.trimmed().isEmpty())
        return false;
    // A name without a folder is the file in the working folder, never one
    // looked up along PATH.
    process.setProgram(QFileInfo(program).absoluteFilePath());
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    return true;
}
} // namespace

bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    QProcess process;
    return prepare(process, program, arguments, workingDir) && process.startDetached();
}

bool RunAndWait(const QString &program,
                const QStringList &arguments,
                const QString &workingDir,
                const ProcessWaiter &wait)
{
    QProcess process;
    if (!prepare(process, program, arguments, workingDir))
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
