#pragma once

#include "core/Cp1251.h"
#include "core/TextFile.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// tarvel-cli and other programs run as real processes, and the quest files
// tarvel-cli is given.

// What a finished process gave: its exit code (-1 when it crashed or ran out of
// time) and its output.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program`, with `input` written to its standard input and then closed
// when given, and waits up to two minutes for it to finish.
inline CliRun runProcess(const QString &program,
                         const QStringList &arguments,
                         const std::optional<QByteArray> &input = std::nullopt)
{
    QProcess process;
    process.start(program, arguments);
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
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

inline CliRun runCli(const QStringList &arguments)
{
    return runProcess(QStringLiteral(TARVEL_CLI), arguments);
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
    writeWholeFile(path, Cp1251::encode(text));
    return path;
}

// A test with a temporary folder for the quests it writes.
class CliQuestTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString quest(const QString &name, const QString &text) { return writeQuest(dir, name, text); }
};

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
