// The quest report as a whole: its layout line by line, its edge cases, and the
// reports on real quests kept as golden files (their counts checked by hand).
#include "RealQuests.h"
#include "analysis/QuestReport.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The report's lines, split at CR LF.
QStringList reportLines(const QString &quest, const QString &curFile = QString())
{
    const std::optional<QString> report = QuestReport::AnalyzeQuest(quest, curFile);
    return report ? splitCrLf(*report) : QStringList();
}

TEST(QuestReport, IsLaidOutLineByLine)
{
    const QString quest = u":start\r\npln Привет, gift!\r\nif a then goto two\r\nend\r\n"
                          u":two\r\n; comment\r\nsave\r\nproc 3\r\nbtn start, Again\r\nend"_s;
    const QString rule(96, u'_');
    const QStringList expected = {
        u"Квест: /home/автор/квест.qst"_s,
        u"Кол-во символов:\t\t"_s + QString::number(quest.size() + 2),
        u"(без \"enter\"):\t\t"_s + QString::number(quest.size() + 2 - 20),
        u"Кол-во строк:\t\t10"_s,
        u"Кол-во меток:\t\t2"_s,
        u"Кол-во сохранений:\t1"_s,
        u"Кол-во переходов:\t\t2"_s,
        u"Из них goto:\t\t1"_s,
        u"Кол-во proc:\t\t1"_s,
        u"Кол-во if:\t\t\t2"_s,
        u"Кол-во end:\t\t2"_s,
        rule,
        u"Анализ квеста показал, что: "_s,
        u"\tРазмер квеста - чересчур маленький(1 из 8)"_s,
        u"\tCтиль - возможности URQ используются частично(4+ из 5)"_s,
        u"\tСложность квеста - простенький(1 из 7)"_s,
        u"Выводы:"_s,
        u"\t<по размеру> Скорее всего квест незакончен, либо это один из отрывков квеста, "
        u"состоящего из нескольких частей. Это так же может быть шаблон или начальные титры к "
        u"квесту..."_s,
        u"\t <по стилю> успешно используются многие возможности движка, стиль \"на уровне\"."_s,
        rule,
        u"Краткая информация о квесте: "_s,
        // The brief information: the printed text of both locations, nothing else.
        u""_s,
        u" Привет, gift!"_s,
    };
    EXPECT_EQ(reportLines(quest, u"/home/автор/квест.qst"_s), expected);
}

TEST(QuestReport, EdgeCasesOfTheCounts)
{
    // One character: L = 3, one line, rank 1.
    const QStringList one = reportLines(u"x"_s);
    ASSERT_GE(one.size(), 22);
    EXPECT_EQ(one[0], u"Квест: "_s);
    EXPECT_EQ(one[1], u"Кол-во символов:\t\t3"_s);
    EXPECT_EQ(one[2], u"(без \"enter\"):\t\t1"_s);
    EXPECT_EQ(one[3], u"Кол-во строк:\t\t1"_s);
    EXPECT_EQ(one[13], u"\tРазмер квеста - чересчур маленький(1 из 8)"_s);
    EXPECT_EQ(one[15], u"\tСложность квеста - простенький(1 из 7)"_s);
    EXPECT_EQ(one.mid(21), QStringList{u"Информация не обнаружена"_s});

    // 1998 characters make L = 2000, the second size; 1997 stay in the first.
    EXPECT_EQ(reportLines(QString(1998, u'a'))[13], u"\tРазмер квеста - очень маленький(2 из 8)"_s);
    EXPECT_EQ(reportLines(QString(1997, u'a'))[13],
              u"\tРазмер квеста - чересчур маленький(1 из 8)"_s);
}

TEST(QuestReport, AnEmptyQuestHasNoReport)
{
    EXPECT_EQ(QuestReport::AnalyzeQuest(QString(), u"a.qst"_s), std::nullopt);
    EXPECT_EQ(QuestReport::emptyQuestTitle(), u"С О О Б Щ Е Н И Е"_s);
    EXPECT_EQ(QuestReport::emptyQuestMessage(),
              u"Тут совсем пусто! Перегрелся у процессора, гой ты еси, добрый пользователь?\r\n"
              u"Зенки надо по утрам протирать... Ходют тут всякие..."_s);
}

// The counts in these files were checked against grep on the quests: L is the
// file's size with every LF made CR LF, plus 2; lines, labels (^ *:), btn, goto,
// proc, end, save and if are `grep -o -i` counts.
class GoldenReport : public ::testing::TestWithParam<const char *>
{
};

TEST_P(GoldenReport, MatchesTheReportCheckedByHand)
{
    const QString name = QString::fromLatin1(GetParam());
    TARVEL_GTEST_NEEDS_SHARED(realQuestsMissing());
    // As the editor holds it: line ends made CR LF.
    const QString quest = realQuestText(name + QStringLiteral(".qst"));
    const auto golden
        = readWholeFile(QStringLiteral(TARVEL_GOLDEN_DIR "/") + name + QStringLiteral(".report"));
    ASSERT_TRUE(golden);
    const std::optional<QString> report
        = QuestReport::AnalyzeQuest(quest, name + QStringLiteral(".qst"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->toUtf8(), *golden);
}

INSTANTIATE_TEST_SUITE_P(RealQuests,
                         GoldenReport,
                         ::testing::Values("zolushka",
                                           "grunk_and_cheese",
                                           "shadow_over_rivercross"));

} // namespace
