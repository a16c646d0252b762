#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// Starting outside programs. A command line is one string, the program and its
// arguments joined by spaces; it is split at the spaces (nothing is unquoted, so
// a path with a space in it splits too) and never handed to a shell.

// The program followed by its arguments; runs of spaces count as one.
QStringList splitCommandLine(const QString &commandLine);

// Starts the command line as a process of its own and returns at once; false
// when it could not be started. An empty `workingDir` keeps the editor's.
bool StartDetached(const QString &commandLine, const QString &workingDir = QString());

// Called with a started process; returns once the process has ended.
using ProcessWaiter = std::function<void(QProcess &process)>;

// Starts the command line in `workingDir` and waits, without a time limit, until
// it ends; `wait` does the waiting (by default the caller's thread simply
// blocks). False when the process could not be started; how it ended is not
// looked at. The program reads no input: its standard input is empty.
bool RunAndWait(const QString &commandLine,
                const QString &workingDir,
                const ProcessWaiter &wait = ProcessWaiter());
