// The real editor on a real X display that goes away while the author types:
// the typed text is in the recovery copy when the process has ended.

#include "document/RecoveryCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Runs xdotool on `display` and gives what it printed.
QByteArray xdotool(const QString &program, const QString &display, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

TEST(DisplayLoss, WhatWasTypedIsInTheRecoveryCopyWhenTheDisplayGoes)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || tool.isEmpty())
        GTEST_SKIP() << "Xvfb (xvfb) and xdotool are needed for a real display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A portable copy: its settings stay beside it.
    const QString program = dir.filePath(QStringLiteral("program/tarvel"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("program"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVEL_BINARY), program));
    const QString quest = dir.filePath(QStringLiteral("quest.qst"));
    {
        QFile file(quest);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(":start\r\npln hello\r\nend\r\n");
    }

    // The server picks a display no other holds and says which.
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"),
                  QStringLiteral("1"),
                  QStringLiteral("-screen"),
                  QStringLiteral("0"),
                  QStringLiteral("1024x768x24"),
                  QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray said;
    ASSERT_TRUE(waitFor(
        [&] {
            server.waitForReadyRead(50);
            said += server.readAllStandardOutput();
            return said.contains('\n');
        },
        20000))
        << "Xvfb did not start: " << server.readAllStandardError().toStdString();
    const int number = said.trimmed().toInt();
    const QString display = QStringLiteral(":%1").arg(number);
    // A server killed leaves its socket and lock behind: they go with the test.
    const auto forget = qScopeGuard([number] {
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
        QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(number));
    });

    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(program, {quest});
    ASSERT_TRUE(editor.waitForStarted(10000));
    ASSERT_TRUE(waitFor(
        [&] {
            return !xdotool(tool,
                            display,
                            {QStringLiteral("search"),
                             QStringLiteral("--name"),
                             QStringLiteral("Tarvel \\[")})
                        .trimmed()
                        .isEmpty();
        },
        30000))
        << "the editor's window did not show: " << editor.readAll().toStdString();
    QThread::msleep(500);

    // A click into the editor, the text typed, and the display gone at once.
    const QString typed = QStringLiteral("typed as the display went");
    xdotool(tool,
            display,
            {QStringLiteral("mousemove"),
             QStringLiteral("512"),
             QStringLiteral("400"),
             QStringLiteral("click"),
             QStringLiteral("1")});
    xdotool(tool,
            display,
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), typed});
    server.kill();
    server.waitForFinished(10000);
    ASSERT_TRUE(editor.waitForFinished(30000)) << "the editor did not end with its display";

    const QDir copies(dir.filePath(QStringLiteral("state/tarvel/recovery")));
    const QStringList files = copies.entryList({QStringLiteral("*.recovery")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << editor.readAll().toStdString();
    QFile file(copies.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<RecoveryCopy> copy = RecoveryCopy::fromBytes(file.readAll());
    ASSERT_TRUE(copy) << "the copy is damaged";
    EXPECT_TRUE(copy->text.contains(typed)) << copy->text.toStdString();
    EXPECT_EQ(QFileInfo(copy->file).canonicalFilePath(), QFileInfo(quest).canonicalFilePath());
}
