// Label rename and label navigation: a table of small quests, each renamed
// from a marked place (`|`), with the text it must become and the places
// listed as possible; and the references, the definition and the locations.
#include "analysis/LabelRename.h"
#include "analysis/QuestNavigation.h"
#include "analysis/QuestTargets.h"
#include "urq/QuestOutline.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RenameCase
{
    const char *name;
    QString quest; // `|` marks the caret and is taken out
    QString newName;
    QString expected;          // the text after the rename; "" when refused
    QStringList possible;      // "line:text" of the places listed, not changed
    QString error = QString(); // the refusal, when expected is ""
};

void PrintTo(const RenameCase &c, std::ostream *os)
{
    *os << c.name;
}

class LabelRenameTable : public ::testing::TestWithParam<RenameCase>
{
};

TEST_P(LabelRenameTable, RenamesEveryJumpAndListsTheComputedOnes)
{
    const RenameCase &c = GetParam();
    const int caret = int(c.quest.indexOf(u'|'));
    ASSERT_GE(caret, 0);
    QString quest = c.quest;
    quest.remove(caret, 1);
    const LabelRename::Plan plan = LabelRename::plan(quest, caret, c.newName);
    if (c.expected.isEmpty()) {
        EXPECT_EQ(plan.error, c.error);
        EXPECT_TRUE(plan.changes.isEmpty());
        return;
    }
    ASSERT_EQ(plan.error, QString());
    EXPECT_EQ(LabelRename::apply(quest, plan.changes), c.expected);
    QStringList possible;
    for (const LabelRename::Possible &p : plan.possible)
        possible.append(u"%1:%2"_s.arg(p.line).arg(p.text));
    EXPECT_EQ(possible, c.possible);
    for (const LabelRename::Change &change : plan.changes)
        EXPECT_EQ(change.before, quest.mid(change.span.start, change.span.length));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    LabelRenameTable,
    ::testing::Values(
        RenameCase{"every kind of jump, from the label line",
                   u":start\ngoto ha|ll\nproc hall\nbtn hall, Go\np [[в зал|hall]]\n"
                   u":hall\npln ok & btn start,back\nend\n"_s,
                   u"зал"_s,
                   u":start\ngoto зал\nproc зал\nbtn зал, Go\np [[в зал|зал]]\n"
                   u":зал\npln ok & btn start,back\nend\n"_s,
                   {}},
        RenameCase{"letter case and blanks of a jump do not matter",
                   u":start\ngoto   HALL  \n:|hall\nend\n"_s,
                   u"room"_s,
                   u":start\ngoto   room  \n:room\nend\n"_s,
                   {}},
        RenameCase{"jumps inside the code of a button and an if",
                   u":start\nbtn pln x & goto hall, Go\nif a=1 then proc hall else goto start\n"
                   u":hall|\nend\n"_s,
                   u"room"_s,
                   u":start\nbtn pln x & goto room, Go\nif a=1 then proc room else goto start\n"
                   u":room\nend\n"_s,
                   {}},
        RenameCase{"a computed target is listed, not changed",
                   u":start\nn = 1\ngoto room#n$\ngoto room1\n:room|1\nend\n:room2\nend\n"_s,
                   u"first"_s,
                   u":start\nn = 1\ngoto room#n$\ngoto first\n:first\nend\n:room2\nend\n"_s,
                   {u"3:room#n$"_s}},
        RenameCase{"a label given twice: both label lines",
                   u":start\ngoto a\n:a\nend\n:|a\nend\n"_s,
                   u"b"_s,
                   u":start\ngoto b\n:b\nend\n:b\nend\n"_s,
                   {}},
        RenameCase{"the visit counter and an item action's names",
                   u":start\ninv+ Lamp\nif count_use_lamp > 0 then pln again\n"
                   u"hide_use_lamp = 0 & display_use_lamp = Светить\nhide_use_lamp_x = 1\n"
                   u":use_la|mp\nend\n"_s,
                   u"use_torch"_s,
                   u":start\ninv+ Lamp\nif count_use_torch > 0 then pln again\n"
                   u"hide_use_torch = 0 & display_use_torch = Светить\nhide_use_lamp_x = 1\n"
                   u":use_torch\nend\n"_s,
                   {}},
        RenameCase{"a common location chosen by number is listed",
                   u":start\ncommon = 2\nbtn start, again\nend\n:common_|2\npln c\nend\n"_s,
                   u"common_3"_s,
                   u":start\ncommon = 2\nbtn start, again\nend\n:common_3\npln c\nend\n"_s,
                   {u"2:2"_s}},
        RenameCase{"the new name is taken",
                   u":start\ngoto |hall\n:hall\nend\n:Room\nend\n"_s,
                   u"room"_s,
                   QString(),
                   {},
                   u"Метка «room» уже есть."_s},
        RenameCase{"a name a jump cannot write",
                   u":start\ngoto |hall\n:hall\nend\n"_s,
                   u"a&b"_s,
                   QString(),
                   {},
                   u"В имени метки не может быть знака «&»."_s},
        RenameCase{"the caret on no label",
                   u":start\npln he|llo\nend\n"_s,
                   u"x"_s,
                   QString(),
                   {},
                   u"Курсор не стоит на метке или переходе к ней."_s}));

TEST(QuestNavigation, ReferencesDefinitionAndSymbols)
{
    const QString quest = u":start\r\ngoto hall\r\ninput n\r\ngoto ha#n$\r\nend\r\n"
                          u":hall\r\npln hi\r\n\r\nbtn start, back\r\nend\r\n\r\n:other\r\n"_s;
    const QuestOutline outline(quest);
    const QuestTargets targets(outline);
    const int jumpAt = int(quest.indexOf(u"hall"_s));
    const QuestNavigation::LabelAt at = QuestNavigation::labelAt(outline, jumpAt + 2);
    ASSERT_EQ(at.location, 1);
    EXPECT_EQ(quest.mid(at.span.start, at.span.length), u"hall"_s);
    EXPECT_EQ(QuestNavigation::lineOf(outline, outline.locations()[1].label.start), 6);

    const QList<QuestNavigation::Reference> refs
        = QuestNavigation::references(outline, targets, at.location);
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(quest.mid(refs[0].span.start, refs[0].span.length), u"hall"_s);
    EXPECT_FALSE(refs[0].possible);
    EXPECT_EQ(quest.mid(refs[1].span.start, refs[1].span.length), u"ha#n$"_s);
    EXPECT_TRUE(refs[1].possible);

    const QList<QuestNavigation::Symbol> symbols = QuestNavigation::symbols(outline);
    ASSERT_EQ(symbols.size(), 3);
    EXPECT_EQ(symbols[0].name, u"start"_s);
    EXPECT_EQ(symbols[0].firstLine, 1);
    EXPECT_EQ(symbols[0].lastLine, 5);
    EXPECT_EQ(symbols[1].name, u"hall"_s);
    EXPECT_EQ(symbols[1].firstLine, 6);
    EXPECT_EQ(symbols[1].lastLine, 10);
    EXPECT_EQ(symbols[2].firstLine, 12);
    EXPECT_EQ(symbols[2].lastLine, 12);
    EXPECT_EQ(QuestNavigation::labelAt(outline, int(quest.indexOf(u"pln"_s))).location, -1);
}

} // namespace
