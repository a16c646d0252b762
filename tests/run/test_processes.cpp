// Starting outside programs: the path itself is the program, every argument is
// handed over as it is, nothing goes to a shell; started detached or waited for.
#include "StandIns.h"
#include "run/Processes.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the same program and arguments through both ways of starting and compares what the script
// recorded about itself.
TEST(Processes, APathWithSpacesIsStartedWholeAndNeverSplit)
{
    // "<dir>/my" is planted where a split path would lead; it must never run.
    QTemporaryDir dir;
    const QString planted = dir.filePath(u"my"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(planted));
    const QString tool = dir.filePath(u"my tools/urq dos.sh"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(tool));
    // Non-Latin letters, a space, shell syntax and an empty argument. The empty one survives the
    // record too, as it is written there as a bare "arg=" line.
    const QStringList arguments{
        u"/tmp/Мои игры/игра.qst"_s, u"a b"_s, u"$(touch x);ls|cat"_s, u""_s};

    EXPECT_TRUE(RunAndWait(tool, arguments, dir.path()));
    auto run = StandIns::readRun(tool);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, arguments);
    // Otherwise waitForRun below would find the record of the first run and prove nothing about
    // the second.
    QFile::remove(tool + u".run"_s);

    EXPECT_TRUE(StartDetached(tool, arguments, dir.path()));
    run = StandIns::waitForRun(tool);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, arguments);
    EXPECT_FALSE(StandIns::ranWithin(planted, 200));
    // A shell would have run "touch x" in the working folder and left this file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"x"_s)));
}

TEST(Processes, RunAndWaitWaitsInTheWorkingFolderWithEmptyInput)
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(u"tool"_s);
    // Sleeps first, so a caller that did not wait would find nothing yet; reads
    // its input to the end, which must come at once.
    ASSERT_TRUE(StandIns::writeScript(tool,
                                      "sleep 0.3\n"
                                      "timeout 5 cat > \"$0.input\"; echo $? > \"$0.status\"\n"
                                      "pwd > \"$0.cwd\"\n"
                                      "printf '%s|' \"$@\" > \"$0.args\"\n"));
    const QString work = dir.filePath(u"work"_s);
    ASSERT_TRUE(QDir().mkdir(work));
    EXPECT_TRUE(RunAndWait(tool, {u"a;b"_s, u"$HOME"_s, u"*"_s}, work));
    EXPECT_EQ(StandIns::bytesOf(tool + u".cwd"_s), QFile::encodeName(work) + "\n");
    // The script prints "|" after each argument, so three unexpanded arguments give three bars.
    EXPECT_EQ(StandIns::bytesOf(tool + u".args"_s), "a;b|$HOME|*|");
    // cat ended by itself; had the input stayed open, timeout would have stopped it after five
    // seconds with status 124.
    EXPECT_EQ(StandIns::bytesOf(tool + u".status"_s), "0\n");
    // An empty file, not an absent one, for which bytesOf returns "<missing>".
    EXPECT_EQ(StandIns::bytesOf(tool + u".input"_s), "");
}

TEST(Processes, RunAndWaitLetsTheCallerWait)
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(u"tool"_s);
    ASSERT_TRUE(StandIns::writeScript(tool, "sleep 0.2\n: > \"$0.done\"\n"));
    int waits = 0;
    const bool started = RunAndWait(tool, {}, dir.path(), [&](QProcess &process) {
        ++waits;
        EXPECT_EQ(process.state(), QProcess::Running);
        // -1 removes the default limit of 30 seconds. With a callback given, the waiting is done
        // here, and the file checked below proves it lasted until the script's end.
        process.waitForFinished(-1);
    });
    EXPECT_TRUE(started);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(QFileInfo::exists(tool + u".done"_s));
}

TEST(Processes, WhatCannotStartIsReportedAsFalse)
{
    QTemporaryDir dir;
    const QString notExecutable = dir.filePath(u"plain"_s);
    // Opening for writing creates an empty file without execute permission; the temporary QFile
    // closes it at once.
    QFile(notExecutable).open(QIODevice::WriteOnly);
    int waits = 0;
    const auto countWaits = [&](QProcess &) {
        ++waits;
    };
    for (const QString &program : {dir.filePath(u"missing x"_s), notExecutable, u""_s, u" "_s}) {
        EXPECT_FALSE(RunAndWait(program, {}, dir.path(), countWaits)) << program.toStdString();
        EXPECT_FALSE(StartDetached(program)) << program.toStdString();
    }
    // The callback must not be called for a process that did not start.
    EXPECT_EQ(waits, 0);
}

TEST(Processes, StartDetachedReturnsBeforeTheProgramEnds)
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(u"tool"_s);
    // Waits for the test to let it finish.
    ASSERT_TRUE(
        StandIns::writeScript(tool,
                              "i=0; while [ ! -e \"$0.go\" ] && [ $i -lt 200 ]; do sleep 0.05; "
                              "i=$((i+1)); done\n"
                                  + QByteArray(StandIns::recorderBody())));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(StartDetached(tool, {dir.filePath(u"quest.qst"_s)}, dir.path()));
    // Without the .go file the script loops 200 times 0.05 s, about ten seconds, so a call that
    // waited for it would exceed this limit.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(QFileInfo::exists(tool + u".run"_s));
    // Creating this file ends the script's loop, and only then does it write its record.
    QFile(tool + u".go"_s).open(QIODevice::WriteOnly);
    const auto run = StandIns::waitForRun(tool);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->cwd, dir.path());
    EXPECT_EQ(run->args, QStringList{dir.filePath(u"quest.qst"_s)});
}

} // namespace
