// What the quest report counts: substrings ignoring case, and label lines.
#include "analysis/QuestCounts.h"
#include "panels/LabelScan.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(QuestCounts, LabelLinesMayBeIndentedWithSpacesButNotTabs)
{
    struct Case
    {
        QString quest;
        qsizetype labels;
    };
    const Case cases[] = {
        {u":start"_s, 1},                // on the first line
        {u"pln\r\n   :indented"_s, 1},   // spaces before the colon
        {u"pln\r\n\t:tabbed"_s, 0},      // a tab is text
        {u"pln a:b\r\n: x\r\n:y"_s, 2},  // a colon inside a line is no label
        {u" \r\n  \r\n :a\r\n::b"_s, 2}, // blank lines between, a doubled colon
        {u"pln\r\n;:comment\r\n:x"_s, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(labelLineCount(c.quest), c.labels) << c.quest.toStdString();
}

TEST(QuestCounts, KeywordsCountAsPlainSubstringsIgnoringCase)
{
    const QuestCounts c = countQuest(
        u"a gift for a friend\r\nIF process then GOTO x\r\nbtn 1,a\r\nBtn 2,b\r\nsave\r\nendend"_s);
    EXPECT_EQ(c.length, 2 + 75);
    EXPECT_EQ(c.lines, 6);
    EXPECT_EQ(c.ifs, 2);   // gift, IF
    EXPECT_EQ(c.ends, 3);  // friend, endend
    EXPECT_EQ(c.procs, 1); // process
    EXPECT_EQ(c.gotos, 1);
    EXPECT_EQ(c.btn, 2);
    EXPECT_EQ(c.saves, 1);
    EXPECT_EQ(c.labels, 0);
    EXPECT_FALSE(c.rnd);
    EXPECT_FALSE(c.play);
    EXPECT_FALSE(c.commentLine);
}

TEST(QuestCounts, StyleMarksLookForRndPlayAndCommentLines)
{
    const QuestCounts first = countQuest(u";first line\r\nx=RND"_s);
    EXPECT_TRUE(first.rnd);
    EXPECT_FALSE(first.play);
    EXPECT_TRUE(first.commentLine);
    const QuestCounts inLine = countQuest(u"pln ;no\r\n  ;indented\r\nPlay x"_s);
    EXPECT_FALSE(inLine.commentLine); // only a semicolon right at a line's start
    EXPECT_TRUE(inLine.play);
}

} // namespace
