// A game of several quest files, as the web URQ player joins them ("_" files
// first, then by name): tarvel-cli given its folder (or a quest with --game)
// checks, lists, plays, tests and random-tests the joined game and names each
// finding by file and line; package packs every file.
#include "CliRun.h"
#include "ZipEntries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class SeveralFiles : public CliQuestTest
{
protected:
    QString folder;

    // A disclaimer that leads into the game, the game with a button to a label
    // that is nowhere, and an ending in a third file; with a manifest.
    void SetUp() override
    {
        QDir(dir.path()).mkpath(QStringLiteral("game"));
        folder = dir.filePath(QStringLiteral("game"));
        writeWholeFile(folder + QStringLiteral("/main.qst"),
                       Cp1251::encode(QStringLiteral(":main\r\npln Игра\r\nbtn ending,Конец\r\n"
                                                     "btn nowhere,Никуда\r\nend\r\n")));
        writeWholeFile(folder + QStringLiteral("/_disclaimer.qst"),
                       Cp1251::encode(QStringLiteral(":start\r\npln Все совпадения "
                                                     "случайны\r\ngoto main")));
        writeWholeFile(folder + QStringLiteral("/zend.qst"),
                       Cp1251::encode(QStringLiteral(":ending\r\npln Конец игры\r\nend\r\n")));
        writeWholeFile(
            folder + QStringLiteral("/manifest.json"),
            R"({"manifest_version": 1, "urq_mode": "dosurq", "game_encoding": "CP1251"})");
    }
    QString file(const char *name) const { return folder + u'/' + QString::fromLatin1(name); }
};

TEST_F(SeveralFiles, CheckFindsTheFaultInItsFileAndLine)
{
    const QString expected = QStringLiteral("%1:4:5: ошибка: кнопка ведёт на метку «nowhere», а "
                                            "такой метки нет")
                                 .arg(file("main.qst"));
    // The folder, or any of its files with --game; the labels of the other files count.
    for (const QStringList &target :
         {QStringList{folder}, QStringList{file("main.qst"), QStringLiteral("--game")}}) {
        SCOPED_TRACE(target.join(u' ').toStdString());
        const CliRun run = runCli(QStringList{QStringLiteral("check")} + target);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(lines(run.out), QStringList{expected});
    }
    const CliRun json = runCli({QStringLiteral("check"), folder, QStringLiteral("--format=json")});
    const QJsonObject finding = QJsonDocument::fromJson(json.out).array().at(0).toObject();
    EXPECT_EQ(finding.value(QStringLiteral("file")).toString(), file("main.qst"));
    EXPECT_EQ(finding.value(QStringLiteral("line")).toInt(), 4);

    // One file alone lacks the labels of the others.
    const CliRun alone = runCli({QStringLiteral("check"), file("main.qst")});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_GT(lines(alone.out).size(), 1) << alone.out.toStdString();
}

TEST_F(SeveralFiles, LabelsAndPlayFollowThePlayersOrder)
{
    const CliRun labels = runCli({QStringLiteral("labels"), folder});
    EXPECT_EQ(lines(labels.out),
              (QStringList{
                  QStringLiteral(":start"), QStringLiteral(":main"), QStringLiteral(":ending")}));
    const CliRun play = runCli({QStringLiteral("play"),
                                file("zend.qst"),
                                QStringLiteral("--game"),
                                QStringLiteral("--choices"),
                                QStringLiteral("1")});
    EXPECT_EQ(play.exitCode, 0) << play.err.toStdString();
    const QStringList out = lines(play.out);
    ASSERT_GE(out.size(), 3) << play.out.toStdString();
    EXPECT_EQ(out[0], QStringLiteral("TEXT Все совпадения случайны"));
    EXPECT_EQ(out[1], QStringLiteral("TEXT Игра"));
    EXPECT_TRUE(out.contains(QStringLiteral("TEXT Конец игры"))) << play.out.toStdString();
}

TEST_F(SeveralFiles, WalksAndRandomRunsNameTheFileAndLine)
{
    writeWholeFile(file("ending.walk"), "choose Конец\nexpect loc main\n");
    const CliRun walk = runCli({QStringLiteral("test"), folder});
    EXPECT_EQ(walk.exitCode, 1) << walk.err.toStdString();
    EXPECT_EQ(lines(walk.out),
              QStringList{QStringLiteral("FAIL %1:2: ожидалась локация \"main\", а игра в локации "
                                         "\"ending\" (локация \"ending\", строка квеста %2:3)")
                              .arg(file("ending.walk"), file("zend.qst"))});

    const CliRun random = runCli({QStringLiteral("randomtest"),
                                  folder,
                                  QStringLiteral("--runs"),
                                  QStringLiteral("20"),
                                  QStringLiteral("--format=json")});
    EXPECT_EQ(random.exitCode, 1) << random.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(random.out).object();
    const QJsonObject fault = report.value(QStringLiteral("faults")).toArray().at(0).toObject();
    EXPECT_EQ(fault.value(QStringLiteral("file")).toString(), QStringLiteral("main.qst"));
    EXPECT_EQ(fault.value(QStringLiteral("line")).toInt(), 4);
    const CliRun text = runCli(
        {QStringLiteral("randomtest"), folder, QStringLiteral("--runs"), QStringLiteral("20")});
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(
        QStringLiteral("нет метки - main.qst:4, локация «main»: нет метки «nowhere»")))
        << text.out.toStdString();
}

TEST_F(SeveralFiles, PackageHoldsEveryFileAndSaysSo)
{
    const QString zipPath = dir.filePath(QStringLiteral("game.zip"));
    const CliRun run
        = runCli({QStringLiteral("package"), file("main.qst"), QStringLiteral("-o"), zipPath});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList quests;
    for (const auto &[name, bytes] : readZipEntries(zipPath)) {
        if (name.endsWith(QLatin1String(".qst")))
            quests.append(name);
        if (name.endsWith(QLatin1String(".qst"))) {
            EXPECT_EQ(bytes, *readWholeFile(folder + u'/' + name));
        }
    }
    EXPECT_EQ(quests,
              (QStringList{QStringLiteral("_disclaimer.qst"),
                           QStringLiteral("main.qst"),
                           QStringLiteral("zend.qst")}));
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("игра из 3 файлов квеста")))
        << run.err.toStdString();

    // Without a manifest a folder of quests is no game: the others are named.
    QFile::remove(folder + QStringLiteral("/manifest.json"));
    const CliRun one
        = runCli({QStringLiteral("package"), file("main.qst"), QStringLiteral("-o"), zipPath});
    EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(one.err).contains(
        QStringLiteral("другие файлы квестов (_disclaimer.qst, zend.qst)")))
        << one.err.toStdString();
    EXPECT_EQ(readZip(zipPath).keys().filter(QStringLiteral(".qst")),
              QStringList{QStringLiteral("main.qst")});
    // --game takes them all.
    const CliRun all = runCli({QStringLiteral("package"),
                               file("main.qst"),
                               QStringLiteral("--game"),
                               QStringLiteral("-o"),
                               zipPath});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(readZip(zipPath).keys().filter(QStringLiteral(".qst")).size(), 3);
}

TEST_F(SeveralFiles, AQuestFileLinkedFromOutsideIsNotTaken)
{
    writeWholeFile(dir.filePath(QStringLiteral("secret.qst")), ":secret\r\nend\r\n");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.qst")), file("_secret.qst")));
    const CliRun labels = runCli({QStringLiteral("labels"), folder});
    EXPECT_FALSE(lines(labels.out).contains(QStringLiteral(":secret"))) << labels.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(labels.err)
                    .contains(QStringLiteral("_secret.qst: ссылка ведёт за папку квеста")))
        << labels.err.toStdString();
    const QString zipPath = dir.filePath(QStringLiteral("game.zip"));
    const CliRun pack = runCli({QStringLiteral("package"), folder, QStringLiteral("-o"), zipPath});
    EXPECT_EQ(pack.exitCode, 1);
    EXPECT_FALSE(readZip(zipPath).contains(QStringLiteral("_secret.qst")));
}

} // namespace
