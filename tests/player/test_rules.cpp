// The rules of the URQ language as a table of small quests, each played headless
// and compared with the transcript it must give, line for line.
#include "RuleCases.h"
#include "player/HeadlessPlayer.h"
#include "urq/QuestScript.h"

#include <gtest/gtest.h>

namespace {

QList<RuleCase> allCases()
{
    static const QList<RuleCase> cases
        = RuleCase::readFile(QStringLiteral(TARVEL_PLAYER_FIXTURES "/urq_rules.txt"));
    return cases;
}

class UrqRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(UrqRules, PlaysAsTranscribed)
{
    const RuleCase &c = GetParam();
    HeadlessPlayer::Options options;
    options.choices = c.choices();
    options.inputs = c.inputs();
    options.listUses = c.listsUses();
    options.engine.maxLinesPerStep = c.maxLines;
    options.engine.seed = c.seed;
    options.key = c.key;
    options.maxWaits = c.maxWaits;
    if (!c.mode.isEmpty())
        options.engine.dialect = UrqDialect::fromName(c.mode).value_or(UrqDialect());
    const QStringList got = HeadlessPlayer::transcript(QuestScript::load(c.quest), options);
    EXPECT_EQ(got.join(u'\n').toStdString(), c.transcript.join(u'\n').toStdString())
        << "quest:\n"
        << c.quest.toStdString();
}

std::string caseName(const ::testing::TestParamInfo<RuleCase> &info)
{
    return info.param.name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, UrqRules, ::testing::ValuesIn(allCases()), caseName);

TEST(UrqRuleFile, HoldsTheCases)
{
    // A fixture file that fails to load would otherwise run no case at all.
    EXPECT_GE(allCases().size(), 50);
}

} // namespace
