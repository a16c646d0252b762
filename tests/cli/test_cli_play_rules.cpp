// The dialects quests switch to and the value rules where players used to
// differ, as a table of small quests played by `tarvel-cli play` as a real
// process: each quest is written in Windows-1251 and played with the choices,
// answers and options of its case; its transcript must match line for line.
#include "CliRun.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QList<RuleCase> allCases()
{
    static const QList<RuleCase> cases
        = RuleCase::readFile(QStringLiteral(TARVEL_CLI_FIXTURES "/play_rules.txt"));
    return cases;
}

class PlayRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(PlayRules, PlaysAsTranscribed)
{
    const RuleCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList arguments{QStringLiteral("play"),
                          writeQuest(dir, QStringLiteral("case.qst"), c.quest),
                          QStringLiteral("--choices=") + c.choices().join(u','),
                          QStringLiteral("--seed=%1").arg(c.seed),
                          QStringLiteral("--key=%1").arg(c.key),
                          QStringLiteral("--max-lines=%1").arg(c.maxLines)};
    if (!c.inputs().isEmpty())
        arguments.append(QStringLiteral("--inputs=") + c.inputs().join(u','));
    if (c.listsUses())
        arguments.append(QStringLiteral("--uses"));
    if (!c.mode.isEmpty())
        arguments.append(QStringLiteral("--mode=") + c.mode);
    const CliRun run = runCli(arguments);
    const bool failed
        = std::any_of(c.transcript.cbegin(), c.transcript.cend(), [](const QString &line) {
              return line.startsWith(QLatin1String("ERROR "));
          });
    EXPECT_EQ(run.exitCode, failed ? 1 : 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out).trimmed().toStdString(),
              c.transcript.join(u'\n').toStdString())
        << "quest:\n"
        << c.quest.toStdString();
}

std::string caseName(const ::testing::TestParamInfo<RuleCase> &info)
{
    return info.param.name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayRules, ::testing::ValuesIn(allCases()), caseName);

TEST(PlayRuleFile, HoldsTheCases)
{
    // A fixture file that fails to load would otherwise run no case at all.
    EXPECT_GE(allCases().size(), 10);
}

TEST(PlayModeOption, NamesTheDialectsItTakes)
{
    expectBadUsage(
        {{QStringLiteral("play"), QStringLiteral("x.qst"), QStringLiteral("--mode")},
         {QStringLiteral("play"), QStringLiteral("x.qst"), QStringLiteral("--mode=dos")}});
    const CliRun run = runCli({QStringLiteral("play"),
                               QStringLiteral("x.qst"),
                               QStringLiteral("--mode"),
                               QStringLiteral("RipUrq")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("dosurq, ripurq, urqw, akurq")) << run.err.toStdString();
}

} // namespace
