// The three ratings of the quest report: size by length, style by the balance of
// commands, difficulty by buttons, labels and conditions.
#include "analysis/QuestRatings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

TEST(QuestRatings, SizeRanksByTheLengthOfTheText)
{
    // Each threshold is tried from both sides: 1999 is the last length of rank 1 and 2000 the
    // first of rank 2. From 300000 on the rank stays 8, however long the text.
    const std::pair<qsizetype, int> cases[] = {
        {3, 1},
        {1999, 1},
        {2000, 2},
        {5999, 2},
        {6000, 3},
        {15999, 3},
        {16000, 4},
        {25999, 4},
        {26000, 5},
        {49999, 5},
        {50000, 6},
        {99999, 6},
        {100000, 7},
        {299999, 7},
        {300000, 8},
        {std::numeric_limits<int>::max(), 8},
    };
    for (const auto &[length, rank] : cases)
        EXPECT_EQ(QuestRatings::size(length).rank, rank) << length;

    // 12000 lies between 6000 and 15999, hence rank 3; the argument of text() is the number
    // printed after "из".
    const QuestRating small = QuestRatings::size(12000);
    EXPECT_EQ(small.text(8), u"маленький(3 из 8)"_s);
    EXPECT_EQ(small.conclusion,
              u" Это игра маленькго размера, но большинство игр под URQ имеют именно такие "
              u"габариты."_s);
    // Every conclusion opens with a space, the largest one too, and asks to hear of it.
    for (const qsizetype length : {0, 2000, 6000, 16000, 26000, 50000, 100000, 300000})
        EXPECT_TRUE(QuestRatings::size(length).conclusion.startsWith(u' ')) << length;
    EXPECT_TRUE(QuestRatings::size(300000).conclusion.contains(u"tarvel@example.org"_s));
}

TEST(QuestRatings, StyleRulesOverrideOneAnother)
{
    struct Case
    {
        const char *what;
        qsizetype ifs, labels, gotos, saves, procs, ends;
        int rank;
    };
    // Each rank needs the conditions of the one below it. Conditions with a goto give 2; more
    // conditions than a third of the labels, with a save, give 3; a proc gives 4; fewer ends than
    // labels give 5. So the row without a save stays at 2 although it has a proc and no ends, and
    // the row without a goto stays at 1 whatever else it has.
    const Case cases[] = {
        {"no conditions", 0, 9, 5, 5, 5, 0, 1},
        {"conditions without goto", 4, 9, 0, 1, 1, 0, 1},
        {"conditions and goto", 1, 9, 1, 0, 0, 0, 2},
        {"3 is not more than 9 / 3", 3, 9, 1, 1, 0, 0, 2},
        {"4 is more than 9 / 3, with a save", 4, 9, 1, 1, 0, 9, 3},
        {"many conditions but no save", 4, 9, 1, 0, 1, 0, 2},
        {"and a proc; end is not below labels", 4, 9, 1, 1, 1, 9, 4},
        {"and fewer ends than labels", 4, 9, 1, 1, 1, 8, 5},
        {"no labels: any condition is many", 1, 0, 1, 1, 0, 0, 3},
        {"real division: 4 > 10 / 3", 4, 10, 1, 1, 0, 0, 3},
    };
    for (const Case &c : cases) {
        // Fresh counts for each row, so nothing carries over from the row before.
        QuestCounts counts;
        counts.ifs = c.ifs;
        counts.labels = c.labels;
        counts.gotos = c.gotos;
        counts.saves = c.saves;
        counts.procs = c.procs;
        counts.ends = c.ends;
        EXPECT_EQ(QuestRatings::style(counts).rank, c.rank) << c.what;
    }
}

TEST(QuestRatings, StyleMarksAreAppendedAfterTheRank)
{
    QuestCounts counts;
    // 4 conditions are more than 9 / 3 and there is a save but no proc, so the rank is 3
    // throughout this test.
    counts.ifs = 4;
    counts.labels = 9;
    counts.gotos = 1;
    counts.saves = 1;
    EXPECT_EQ(QuestRatings::style(counts).text(5), u"без изысков(3 из 5)"_s);
    counts.rnd = true;
    counts.commentLine = true;
    // Each mark adds one plus after the number and leaves the rank alone: two marks give 3++, not
    // 5.
    EXPECT_EQ(QuestRatings::style(counts).text(5), u"без изысков(3++ из 5)"_s);
    // The counts are kept from above, so this is the third mark.
    counts.play = true;
    EXPECT_EQ(QuestRatings::style(counts).marks, u"+++"_s);
    EXPECT_EQ(QuestRatings::style(counts).conclusion,
              u"не слишком часто используются особенности URQ, но уже чувствуется опыт "
              u"автора в квестоделании."_s);
}

TEST(QuestRatings, DifficultyRoundsHalvesToEvenWithinOneToSeven)
{
    struct Case
    {
        qsizetype btn, labels, ifs;
        int rank;
    };
    // The labels alone add a fiftieth of their number, which makes the exact halves: 25 give 0.5
    // and 125 give 2.5. Rounding halves upwards would turn 2.5 into 3, where 2 is expected. The
    // result is then held within 1 to 7, so 1000 labels, worth 20, end at 7. Without labels even
    // 100 conditions leave the lowest rank.
    const Case cases[] = {
        {30, 10, 5, 2}, // 1 + 0.2 + 0.5 = 1.7
        {0, 25, 0, 1},  // 0.5 rounds to 0, raised to 1
        {0, 75, 0, 2},  // 1.5 rounds to 2
        {0, 125, 0, 2}, // 2.5 rounds to 2
        {0, 175, 0, 4}, // 3.5 rounds to 4
        {0, 0, 100, 1}, // no labels
        {90, 10, 5, 4}, // 3 + 0.2 + 0.5 = 3.7
        {0, 1, std::numeric_limits<int>::max(), 7},
        {0, 1000, 0, 7}, // 20
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuestRatings::difficulty(c.btn, c.labels, c.ifs).rank, c.rank)
            << c.btn << " " << c.labels << " " << c.ifs;
    EXPECT_EQ(QuestRatings::difficulty(30, 10, 5).text(7), u"простой(2 из 7)"_s);
    // An empty quest is rated too, with the lowest rank rather than 0.
    EXPECT_EQ(QuestRatings::difficulty(0, 0, 0).text(7), u"простенький(1 из 7)"_s);
}

} // namespace
