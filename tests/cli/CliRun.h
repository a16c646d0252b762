#pragma once

#include "core/Cp1251.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// tarvel-cli run as a real process, and the quest files it is given.

struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TARVEL_CLI), arguments);
    CliRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The lines of UTF-8 output, without the empty piece after the last "\n".
inline QStringList lines(const QByteArray &utf8)
{
    QStringList result = QString::fromUtf8(utf8).split(u'\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Writes a quest into `dir` in Windows-1251, as authors keep them; returns its path.
inline QString writeQuest(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Cp1251::encode(text));
    return path;
}

// Each argument list is bad usage: exit code 2, a reason on stderr, nothing on stdout.
inline void expectBadUsage(const QList<QStringList> &cases)
{
    for (const QStringList &arguments : cases) {
        const CliRun run = runCli(arguments);
        const std::string label = arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 2) << label;
        EXPECT_TRUE(run.out.isEmpty()) << label;
        EXPECT_FALSE(run.err.isEmpty()) << label;
    }
}
