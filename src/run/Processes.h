#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// Starting outside programs: the stored path itself is the program and each
// argument is handed over as it is. Nothing is ever split at spaces, unquoted or
// given to a shell, so a path with a space names its own file and no other.

// Starts `program` as a process of its own and returns at once; false when it
// could not be started. An empty `workingDir` keeps the editor's.
bool StartDetached(const QString &program,
                   const QStringList &arguments = QStringList(),
                   const QString &workingDir = QString());

// Called with a started process; returns once the process has ended.
using ProcessWaiter = std::function<void(QProcess &process)>;

// Starts `program` in `workingDir` and waits, without a time limit, until it
// ends; `wait` does the waiting (by default the caller's thread simply blocks).
// False when the process could not be started; how it ended is not looked at.
// The program reads no input: its standard input is empty.
bool RunAndWait(const QString &program,
                const QStringList &arguments,
                const QString &workingDir,
                const ProcessWaiter &wait = ProcessWaiter());
