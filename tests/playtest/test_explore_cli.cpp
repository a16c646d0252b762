// `tarvel-cli explore` run as a real process: the JSON report of a small quest
// whose answer is known, the walks it writes replayed by `tarvel-cli test`,
// the same report with one thread and with eight, and bad usage.
#include "CliRun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kQuest = QStringLiteral(":start\r\n"
                                      "r = rnd3\r\n"
                                      "if r = 3 then btn bad,Рискнуть\r\n"
                                      "btn fin,Дальше\r\n"
                                      "btn pit,Яма\r\n"
                                      "end\r\n"
                                      ":fin\r\n"
                                      "pln Хорошо\r\n"
                                      "end\r\n"
                                      ":pit\r\n"
                                      "btn pit,Ждать\r\n"
                                      "end\r\n"
                                      ":island\r\n"
                                      "end\r\n"
                                      ":bad\r\n"
                                      "pln Ой\r\n");

class ExploreCli : public CliQuestTest
{
protected:
    QJsonObject report(const QStringList &arguments, int expectedExit)
    {
        const CliRun run
            = runCli(QStringList{QStringLiteral("explore")} + arguments
                     + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
        EXPECT_EQ(run.exitCode, expectedExit) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out).object();
    }
};

TEST_F(ExploreCli, ReportsWhatNoPathReachesAndWritesWalksThatReplay)
{
    const QString path = quest(QStringLiteral("q.qst"), kQuest);
    const QString walks = dir.filePath(QStringLiteral("walks"));
    const QJsonObject r = report({path, QStringLiteral("--save-walks"), walks}, 1);
    EXPECT_TRUE(r[QStringLiteral("complete")].toBool());
    QStringList proved;
    for (const QJsonValue &label : r[QStringLiteral("labels")].toArray()) {
        if (label[QStringLiteral("proved")].toBool())
            proved.append(label[QStringLiteral("name")].toString());
    }
    EXPECT_EQ(proved, QStringList{QStringLiteral("island")});
    EXPECT_EQ(r[QStringLiteral("traps")].toArray().size(), 1);
    const QJsonArray faults = r[QStringLiteral("faults")].toArray();
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults[0][QStringLiteral("kind")].toString(), QStringLiteral("past-last-line"));
    EXPECT_TRUE(faults[0][QStringLiteral("path")][QStringLiteral("replays")].toBool());

    // One walk for the ending, the trap and the fault; the player replays them.
    const QStringList files = QDir(walks).entryList({QStringLiteral("*.walk")}, QDir::Files);
    ASSERT_EQ(files.size(), 3);
    for (const QString &file : files) {
        const CliRun run = runCli({QStringLiteral("test"), path, QDir(walks).filePath(file)});
        const bool toFault = file.contains(QLatin1String("past-last-line"));
        EXPECT_EQ(run.exitCode, toFault ? 1 : 0) << file.toStdString() << run.out.toStdString();
        if (toFault) {
            EXPECT_TRUE(run.out.contains("строка квеста 16")) << run.out.toStdString();
        }
    }
}

TEST_F(ExploreCli, GivesTheSameReportWithOneAndEightThreads)
{
    const QString path = quest(QStringLiteral("q.qst"), kQuest);
    QJsonObject one = report({path, QStringLiteral("--jobs"), QStringLiteral("1")}, 1);
    QJsonObject eight = report({path, QStringLiteral("--jobs"), QStringLiteral("8")}, 1);
    one.remove(QStringLiteral("seconds"));
    eight.remove(QStringLiteral("seconds"));
    EXPECT_EQ(one, eight);
}

TEST_F(ExploreCli, RefusesBadUsage)
{
    const QString path = quest(QStringLiteral("q.qst"), kQuest);
    expectBadUsage(
        {{QStringLiteral("explore")},
         {QStringLiteral("explore"), path, QStringLiteral("--max-states"), QStringLiteral("0")},
         {QStringLiteral("explore"), path, QStringLiteral("--time"), QStringLiteral("x")},
         {QStringLiteral("explore"), path, QStringLiteral("--max-rnd"), QStringLiteral("1")},
         {QStringLiteral("explore"), path, QStringLiteral("--format"), QStringLiteral("xml")}});
}

} // namespace
