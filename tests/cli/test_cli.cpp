// tarvel-cli run as a real process: the golden transcripts of real quests
// replayed with `play`, and the tool's conventions (help, version, exit codes,
// Windows-1251 in, UTF-8 out).
#include "CliRun.h"
#include "RealQuests.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- golden walks

struct Golden
{
    QString file;  // the transcript
    QString quest; // the quest it was made from
    QString seed;
};

void PrintTo(const Golden &g, std::ostream *os)
{
    *os << QFileInfo(g.file).fileName().toStdString();
}

// Why the golden transcripts cannot be replayed, or "" when they can: a clone
// of the project alone has no ../shared beside it.
QString goldenFilesMissing()
{
    for (const char *folder : {TARVEL_TRANSCRIPTS_DIR, TARVEL_QUESTS_DIR}) {
        if (!QDir(QString::fromUtf8(folder)).exists())
            return QStringLiteral("the golden transcripts are missing: there is no folder %1 "
                                  "(../shared beside the project)")
                .arg(QString::fromUtf8(folder));
    }
    return QString();
}

QList<Golden> goldenFiles()
{
    QList<Golden> found;
    const QDir dir(QStringLiteral(TARVEL_TRANSCRIPTS_DIR));
    for (const QString &name : dir.entryList({QStringLiteral("*.seed*.txt")}, QDir::Files)) {
        const QString base = name.chopped(4); // "quest.seedN"
        const qsizetype dot = base.lastIndexOf(QLatin1String(".seed"));
        found.append(
            {dir.filePath(name),
             QStringLiteral(TARVEL_QUESTS_DIR "/") + base.left(dot) + QLatin1String(".qst"),
             base.mid(dot + 5)});
    }
    return found;
}

class GoldenTranscripts : public ::testing::TestWithParam<Golden>
{
};

TEST_P(GoldenTranscripts, ReplayGivesTheSameTranscript)
{
    const Golden &g = GetParam();
    QFile file(g.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList expected = lines(file.readAll());
    QStringList choices;
    for (const QString &line : expected) {
        if (line.startsWith(QLatin1String("CHOOSE ")))
            choices.append(line.mid(7));
    }
    const CliRun run = runCli({QStringLiteral("play"),
                               g.quest,
                               QStringLiteral("--choices"),
                               choices.join(u','),
                               QStringLiteral("--seed"),
                               g.seed});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList got = lines(run.out);
    got.removeIf([](const QString &line) { return line.startsWith(QLatin1String("WARN ")); });
    EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

std::string goldenName(const ::testing::TestParamInfo<Golden> &info)
{
    return QFileInfo(info.param.file).completeBaseName().replace(u'.', u'_').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Quests, GoldenTranscripts, ::testing::ValuesIn(goldenFiles()), goldenName);
// Without ../shared there is nothing to replay; AllAreFound says so.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTranscripts);

TEST(GoldenTranscriptFiles, AllAreFound)
{
    TARVEL_GTEST_NEEDS_SHARED(goldenFilesMissing());
    EXPECT_EQ(goldenFiles().size(), 23);
}

TEST(GoldenTranscriptFiles, TheWalkDrawsTheSameChoices)
{
    TARVEL_GTEST_NEEDS_SHARED(goldenFilesMissing());
    // The seeded walk draws the same choices the files hold: one file per kind
    // of screen (buttons only, links, inputs and pauses).
    for (const QString &name : {QStringLiteral("zolushka.seed2"),
                                QStringLiteral("grunk_and_cheese.seed1"),
                                QStringLiteral("shadow_over_rivercross.seed3")}) {
        const QString quest = name.section(u'.', 0, 0);
        const QString seed = name.section(QLatin1String(".seed"), 1);
        QFile file(QStringLiteral(TARVEL_TRANSCRIPTS_DIR "/") + name + QLatin1String(".txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const CliRun run
            = runCli({QStringLiteral("play"),
                      QStringLiteral(TARVEL_QUESTS_DIR "/") + quest + QLatin1String(".qst"),
                      QStringLiteral("--walk"),
                      QStringLiteral("40"),
                      QStringLiteral("--seed"),
                      seed});
        EXPECT_EQ(run.out, file.readAll()) << name.toStdString();
    }
}

// ---------------------------------------------------------------- conventions

using CliConventions = CliQuestTest;

TEST_F(CliConventions, HelpListsTheCommandsAndVersionNamesTheTool)
{
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("play")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--version"));
    EXPECT_TRUE(help.err.isEmpty());

    const CliRun playHelp = runCli({QStringLiteral("play"), QStringLiteral("--help")});
    EXPECT_EQ(playHelp.exitCode, 0);
    for (const char *option : {"--choices", "--seed", "--inputs", "--key", "--max-lines"})
        EXPECT_TRUE(playHelp.out.contains(option)) << option;

    const CliRun version = runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("tarvel-cli " TARVEL_VERSION "\n"));
}

TEST_F(CliConventions, BadUsageExitsWithTwoAndSaysWhyOnStderr)
{
    const QString ok = quest(QStringLiteral("ok.qst"), QStringLiteral("pln hi\nend\n"));
    const QList<QStringList> cases{
        {},
        {QStringLiteral("dance")},
        {QStringLiteral("play")},
        {QStringLiteral("play"), ok, QStringLiteral("--choices"), QStringLiteral("1,X2")},
        {QStringLiteral("play"), ok, QStringLiteral("--choices"), QStringLiteral("0")},
        {QStringLiteral("play"), ok, QStringLiteral("--seed")},
        {QStringLiteral("play"), ok, QStringLiteral("--seed"), QStringLiteral("abc")},
        {QStringLiteral("play"), ok, QStringLiteral("--max-lines"), QStringLiteral("0")},
        {QStringLiteral("play"), ok, QStringLiteral("--frobnicate")},
        {QStringLiteral("play"), ok, ok},
        {QStringLiteral("play"), ok, QStringLiteral("--walk=3"), QStringLiteral("--choices=1")},
        {QStringLiteral("play"), dir.filePath(QStringLiteral("missing.qst"))},
        {QStringLiteral("play"), dir.path()},
    };
    expectBadUsage(cases);
}

TEST_F(CliConventions, RuntimeFaultExitsWithOneAfterTheTranscript)
{
    const QString loop = quest(QStringLiteral("loop.qst"), QStringLiteral(":a\npln x\ngoto a\n"));
    const CliRun run = runCli({QStringLiteral("play"), loop, QStringLiteral("--max-lines=50")});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList out = lines(run.out);
    ASSERT_GE(out.size(), 2);
    EXPECT_TRUE(out[out.size() - 2].startsWith(QLatin1String("ERROR endless loop")))
        << run.out.toStdString();
    EXPECT_EQ(out.last(), QStringLiteral("END"));

    const QString noChoice = quest(QStringLiteral("one.qst"), QStringLiteral("btn a, A\nend\n"));
    EXPECT_EQ(runCli({QStringLiteral("play"), noChoice, QStringLiteral("--choices=3")}).exitCode,
              1);
}

TEST_F(CliConventions, ReadsWindows1251AndWritesUtf8WithTheOptionsApplied)
{
    const QString path = quest(QStringLiteral("ru.qst"),
                               QStringLiteral("pln Привет, «путник» №1\r\ninput имя\r\n"
                                              "pln [#имя$] #rnd100$\r\nanykey к\r\npln #к$\r\n"
                                              "btn a, Дальше\r\nbtn b, Стой\r\nend\r\n"
                                              ":a\r\npln Ёж\r\nend\r\n:b\r\nend\r\n"));
    const CliRun run = runCli({QStringLiteral("play"),
                               path,
                               QStringLiteral("--inputs"),
                               QStringLiteral("Вася"),
                               QStringLiteral("--key"),
                               QStringLiteral("32"),
                               QStringLiteral("--seed"),
                               QStringLiteral("2"),
                               QStringLiteral("--choices"),
                               QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("TEXT Привет, «путник» №1\nINPUT имя Вася\nTEXT [Вася] 74\n"
                             "ANYKEY к 32\nTEXT 32\nBUTTONS 2\nBTN 1 Дальше\nBTN 2 Стой\n"
                             "CHOOSE 1\nCLS\nTEXT Ёж\nBUTTONS 0\nEND\n"));
}

TEST_F(CliConventions, AnItemActionChoiceListsTheActions)
{
    const QString path = quest(QStringLiteral("lamp.qst"),
                               QStringLiteral(":s\ninv+ Lamp\nend\n:use_lamp\npln Lit.\nend\n"));
    const CliRun run = runCli({QStringLiteral("play"), path, QStringLiteral("--choices=U1")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("INV Lamp=1\nBUTTONS 0\nUSES 1\nUSE 1 Lamp\nCHOOSE U1\nTEXT Lit.\n"
                             "BUTTONS 0\nUSES 1\nUSE 1 Lamp\nSTOP\n"));
}

} // namespace
