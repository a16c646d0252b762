// tarvel-cli on UTF-8 quests, run as a real process: a byte-order mark before
// the first command hides nothing, and --encoding names the encoding outright.
#include "CliRun.h"

#include <gtest/gtest.h>

namespace {

// The first line is a label: read as Windows-1251, a byte-order mark before it
// turns it into text, and the button back to it jumps nowhere.
const QString kQuest
    = QStringLiteral(":старт\r\npln Привет, «путник»!\r\nbtn дверь, Открыть\r\nend\r\n"
                     ":дверь\r\npln Ёж\r\nbtn старт, Назад\r\nend\r\n");

class CliEncoding : public CliQuestTest
{
protected:
    QString utf8Quest(const QString &name, const QByteArray &bom = "\xEF\xBB\xBF")
    {
        const QString path = dir.filePath(name);
        writeWholeFile(path, bom + kQuest.toUtf8());
        return path;
    }
};

TEST_F(CliEncoding, AUtf8QuestWithAByteOrderMarkReadsLikeItsWindows1251Twin)
{
    const QString utf8 = utf8Quest(QStringLiteral("utf8.qst"));
    const QString cp1251 = quest(QStringLiteral("cp1251.qst"), kQuest);

    const QStringList play{QStringLiteral("play"), QStringLiteral("--choices=1,1")};
    const CliRun played = runCli(play + QStringList{utf8});
    EXPECT_EQ(played.exitCode, 0) << played.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(played.out),
              QStringLiteral("TEXT Привет, «путник»!\nBUTTONS 1\nBTN 1 Открыть\nCHOOSE 1\nCLS\n"
                             "TEXT Ёж\nBUTTONS 1\nBTN 1 Назад\nCHOOSE 1\nCLS\n"
                             "TEXT Привет, «путник»!\nBUTTONS 1\nBTN 1 Открыть\nSTOP\n"));
    EXPECT_EQ(played.out, runCli(play + QStringList{cp1251}).out);

    const CliRun labels = runCli({QStringLiteral("labels"), utf8});
    EXPECT_EQ(labels.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(labels.out), QStringLiteral(":старт\n:дверь\n"));

    // Nothing to find: the start label is found, so the button back reaches it.
    const CliRun check = runCli({QStringLiteral("check"), utf8, cp1251});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_TRUE(check.out.isEmpty()) << check.out.toStdString();
    EXPECT_TRUE(check.err.isEmpty()) << check.err.toStdString();
}

TEST_F(CliEncoding, TheEncodingOptionOverridesDetection)
{
    const QString utf8 = utf8Quest(QStringLiteral("utf8.qst"));
    const QString plain = utf8Quest(QStringLiteral("plain.qst"), QByteArray());
    const QString cp1251 = quest(QStringLiteral("cp1251.qst"), kQuest);

    struct Case
    {
        QStringList arguments;
        QString out;
    };
    const Case cases[] = {
        {{QStringLiteral("labels"), QStringLiteral("--encoding"), QStringLiteral("auto"), plain},
         QStringLiteral(":старт\n:дверь\n")},
        {{QStringLiteral("labels"), QStringLiteral("--encoding=utf8"), plain},
         QStringLiteral(":старт\n:дверь\n")},
        // Read as Windows-1251, the marked line is text: only the second label is left.
        {{QStringLiteral("labels"), utf8, QStringLiteral("--encoding"), QStringLiteral("cp1251")},
         QStringLiteral(":РґРІРµСЂСЊ\n")},
        {{QStringLiteral("labels"), QStringLiteral("--encoding"), QStringLiteral("utf8"), cp1251},
         QStringLiteral(":\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\n:\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\n")},
    };
    for (const Case &c : cases) {
        const CliRun run = runCli(c.arguments);
        const std::string label = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << label << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out).toStdString(), c.out.toStdString()) << label;
    }

    // Read as Windows-1251, the button back to the start finds no label: the
    // marked first line is no label line, and the player runs it as nothing.
    const CliRun check
        = runCli({QStringLiteral("check"), QStringLiteral("--encoding=cp1251"), utf8});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(
        QString::fromUtf8(check.out),
        utf8
            + QStringLiteral(":7:5: ошибка: кнопка ведёт на метку «СЃС‚Р°СЂС‚», а такой метки "
                             "нет\n")
            + utf8
            + QStringLiteral(":1:1: предупреждение: команда не распознана: строка начинается с "
                             "«п»ї:СЃС‚Р°СЂС‚» - это не оператор, не метка и не присваивание, и "
                             "плеер её пропускает\n"));
}

TEST_F(CliEncoding, ABadEncodingIsBadUsageAndTheHelpNamesTheOption)
{
    const QString utf8 = utf8Quest(QStringLiteral("utf8.qst"));
    expectBadUsage({
        {QStringLiteral("labels"), utf8, QStringLiteral("--encoding")},
        {QStringLiteral("labels"), utf8, QStringLiteral("--encoding"), QStringLiteral("koi8")},
        {QStringLiteral("play"), utf8, QStringLiteral("--encoding=")},
    });
    for (const char *command : {"check", "labels", "inventory", "report", "graph", "play"}) {
        const CliRun help = runCli({QLatin1String(command), QStringLiteral("--help")});
        EXPECT_TRUE(help.out.contains("--encoding auto|cp1251|utf8")) << command;
    }
}

} // namespace
