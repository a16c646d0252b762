#pragma once

// Small shell scripts that stand in for the outside interpreters, the compiler
// and the compiled game. Each records where it ran, its arguments and the bytes
// of the files it was given beside itself, in "<script>.run" and its siblings.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

namespace StandIns {

// Records its working folder and arguments in "$0.run" (written last, in one
// step) and copies the file named by its last argument to "$0.run.file".
inline const char *recorderBody()
{
    return "out=\"$0.run\"\n"
           "last=\n"
           "for last in \"$@\"; do :; done\n"
           "if [ -n \"$last\" ] && [ -f \"$last\" ]; then cp \"$last\" \"$out.file\"; fi\n"
           "{ printf 'cwd=%s\\n' \"$(pwd)\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; }"
           " > \"$out.tmp\"\n"
           "mv \"$out.tmp\" \"$out\"\n";
}

inline bool writeScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                               | QFileDevice::ExeOwner);
}

// An interpreter (or any program started on a file) that records its run.
inline bool writeInterpreter(const QString &path)
{
    return writeScript(path, recorderBody());
}

// The compiler: waits for `goFile` when one is given (at most ten seconds), keeps
// copies of its two files as "$0.run.qst" and "$0.run.status", and, when
// `makesProgram`, writes "qst2exe.exe" into its working folder: a game that
// records its own run.
inline bool writeCompiler(const QString &path, bool makesProgram = true, const QString &goFile = {})
{
    QByteArray body;
    if (!goFile.isEmpty()) {
        body += "i=0\nwhile [ ! -e '" + QFile::encodeName(goFile)
                + "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n";
    }
    body += "cp \"$1\" \"$0.run.qst\"\ncp \"$2\" \"$0.run.status\"\n";
    if (makesProgram) {
        body += "cat > qst2exe.exe <<'GAME'\n#!/bin/sh\n";
        body += recorderBody();
        body += "GAME\nchmod 755 qst2exe.exe\n";
    }
    body
        += "{ printf 'cwd=%s\\n' \"$(pwd)\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; }"
           " > \"$0.run.tmp\"\nmv \"$0.run.tmp\" \"$0.run\"\n";
    return writeScript(path, body);
}

// What a stand-in recorded about one run.
struct Run
{
    QString cwd;
    QStringList args;
};

inline std::optional<Run> readRun(const QString &script)
{
    QFile file(script + QStringLiteral(".run"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Run run;
    const QStringList lines
        = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("cwd=")))
            run.cwd = line.mid(4);
        else if (line.startsWith(QStringLiteral("arg=")))
            run.args.append(line.mid(4));
    }
    return run;
}

// The record of a run started without waiting, once it is there.
inline std::optional<Run> waitForRun(const QString &script, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(script + QStringLiteral(".run")) && timer.elapsed() < timeoutMs)
        QThread::msleep(10);
    return readRun(script);
}

// Whether a run record appears within a short while (for runs that must not happen).
inline bool ranWithin(const QString &script, int ms = 500)
{
    return waitForRun(script, ms).has_value();
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace StandIns
