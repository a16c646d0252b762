// The brief information of the quest report: blocks between a label and its end
// line, removal of command lines, and the jump to the location a goto names.
#include "analysis/BriefInfo.h"

#include <gtest/gtest.h>

using namespace BriefInfo;
using namespace Qt::StringLiterals;

namespace {

struct ClearCase
{
    const char *what;
    QString text;
    QString keyword;
    QString expected;
};

TEST(BriefInfo, ClearInfoRemovesTheLinesThatBeginWithTheKeyword)
{
    const ClearCase cases[] = {
        {"keyword absent: the text as it is",
         u"pln a\r\n\r\nbtn"_s,
         u"goto"_s,
         u"pln a\r\n\r\nbtn"_s},
        {"a middle line goes with the break before it",
         u"a\r\nbtn 1,x\r\nb"_s,
         u"btn"_s,
         u"a\r\nb"_s},
        {"a first line leaves the break behind it", u"btn 1,x\r\nb"_s, u"btn"_s, u"\r\nb"_s},
        {"two first lines leave one break", u"btn 1\r\nbtn 2\r\nb"_s, u"btn"_s, u"\r\nb"_s},
        {"the last line", u"a\r\nend"_s, u"end"_s, u"a"_s},
        {"the only line", u"end"_s, u"end"_s, u""_s},
        {"leading spaces are trimmed", u"a\r\n   BTN 1,x\r\nb"_s, u"btn"_s, u"a\r\nb"_s},
        {"a tab is text, not a blank", u"a\r\n\tbtn 1,x"_s, u"btn"_s, u"a\r\n\tbtn 1,x"_s},
        {"the keyword inside a line stays", u"pln if only\r\nb"_s, u"if"_s, u"pln if only\r\nb"_s},
        {"a word that begins with the keyword goes", u"a\r\nifrit\r\nb"_s, u"if"_s, u"a\r\nb"_s},
        {"Cyrillic keywords ignore case", u"а\r\nЁЖ есть\r\nб"_s, u"ёж"_s, u"а\r\nб"_s},
        {"every matching line goes", u"\r\n:a\r\nx\r\n:b\r\ny"_s, u":"_s, u"\r\nx\r\ny"_s},
        {"empty lines stay", u"a\r\n\r\nend\r\n\r\nb"_s, u"end"_s, u"a\r\n\r\n\r\nb"_s},
    };
    for (const ClearCase &c : cases)
        EXPECT_EQ(ClearInfo(c.text, c.keyword), c.expected) << c.what;
}

struct BlockCase
{
    const char *what;
    QString text;
    QString start;
    QString end;
    QString expected;
};

TEST(BriefInfo, FindLabelsCutsTheBlockAndCollapsesLineBreaks)
{
    const BlockCase cases[] = {
        {"from the start pattern to the end pattern, both included",
         u"x\r\n:a\r\npln 1\r\nend of it\r\n:b"_s,
         u"\r\n:"_s,
         u"\r\nend"_s,
         u"\r\n:a\r\npln 1\r\nend"_s},
        {"case is ignored", u"\r\n:a\r\nEND"_s, u"\r\n:A"_s, u"\r\nend"_s, u"\r\n:a\r\nEND"_s},
        {"runs of line breaks become one",
         u"\r\n:a\r\n\r\n\r\npln 1\r\n\r\nend"_s,
         u"\r\n:"_s,
         u"\r\nend"_s,
         u"\r\n:a\r\npln 1\r\nend"_s},
        {"an end before the start does not count",
         u"\r\nend\r\n:a\r\np\r\nend"_s,
         u"\r\n:"_s,
         u"\r\nend"_s,
         u"\r\n:a\r\np\r\nend"_s},
        {"no start", u"pln\r\nend"_s, u"\r\n:"_s, u"\r\nend"_s, u""_s},
        {"no end after the start", u"\r\nend\r\n:a\r\npln"_s, u"\r\n:"_s, u"\r\nend"_s, u""_s},
        {"a start pattern anywhere in a line",
         u"x :b\r\ny\r\nend"_s,
         u":b"_s,
         u"\r\nend"_s,
         u":b\r\ny\r\nend"_s},
    };
    for (const BlockCase &c : cases)
        EXPECT_EQ(findLabels(c.text, c.start, c.end), c.expected) << c.what;
}

TEST(BriefInfo, FindLinksFollowsTheFirstGoto)
{
    const QString start = u"\r\n:"_s;
    // No goto: the first location alone.
    EXPECT_EQ(findLinks(u"\r\n:a\r\npln 1\r\nend\r\n:b\r\npln 2\r\nend"_s, start),
              u"\r\n:a\r\npln 1\r\nend"_s);
    // A goto: the first location without its goto lines, then the target's.
    EXPECT_EQ(
        findLinks(u"\r\n:a\r\npln 1\r\ngoto b\r\nend\r\n:x\r\nend\r\n:b\r\npln 2\r\nend"_s, start),
        u"\r\n:a\r\npln 1\r\nend:b\r\npln 2\r\nend"_s);
    // The target is the rest of the goto's line, whatever it holds.
    EXPECT_EQ(findLinks(u"\r\n:a\r\nif x then goto b c\r\nend\r\n:b c\r\npln 2\r\nend"_s, start),
              u"\r\n:a\r\nif x then goto b c\r\nend:b c\r\npln 2\r\nend"_s);
    // A goto to a missing label, a missing end, no label at all: nothing.
    EXPECT_EQ(findLinks(u"\r\n:a\r\ngoto nowhere\r\nend\r\n:b\r\nend"_s, start), QString());
    EXPECT_EQ(findLinks(u"\r\n:a\r\ngoto b\r\nend\r\n:b\r\npln 2"_s, start), QString());
    EXPECT_EQ(findLinks(u"\r\npln 1\r\nend"_s, start), QString());
    // A goto with no name after it: the first location alone.
    EXPECT_EQ(findLinks(u"\r\n:a\r\npln 1\r\ngoto\r\nend"_s, start),
              u"\r\n:a\r\npln 1\r\ngoto\r\nend"_s);
    EXPECT_EQ(findLinks(u"\r\n:a\r\npln 1\r\ngoto \r\nend"_s, start),
              u"\r\n:a\r\npln 1\r\ngoto \r\nend"_s);
}

TEST(BriefInfo, BriefKeepsWhatThePlayerReads)
{
    // One location: its printed text, without labels, commands and print words.
    EXPECT_EQ(
        brief(u":start\r\ninvkill\r\npln Hello!\r\nP there\r\n  btn 1, Go\r\nend\r\n:1\r\nend"_s),
        u"\r\n Hello!\r\nthere"_s);
    // A jump: both locations, without the goto line, labels, ends and print words.
    EXPECT_EQ(brief(u":start\r\npln One\r\ngoto two\r\nend\r\n:x\r\npln no\r\nend\r\n"
                    u":two\r\n; a comment\r\npln Two\r\ncls\r\nend"_s),
              u"\r\n One\r\n Two"_s);
    // The first line that begins with the colon itself opens the location (an
    // indented label does not); a goto back to it shows it twice.
    EXPECT_EQ(brief(u"mode=1\r\n :indented\r\nend\r\n:first\r\npln A\r\ngoto first\r\nend"_s),
              u"\r\n A\r\n A"_s);
    // Print words go wherever they stand, "pln" before "p ".
    EXPECT_EQ(brief(u":s\r\npln help me, ppln x\r\nend"_s), u"\r\n helme, x"_s);
}

TEST(BriefInfo, BriefSaysWhenNothingIsFound)
{
    const QString none = u"Информация не обнаружена"_s;
    const QString texts[] = {
        u"pln no label\r\nend"_s,                     // no label
        u":start\r\npln no end"_s,                    // no end line
        u":start\r\ngoto gone\r\nend\r\n:x\r\nend"_s, // goto to a missing label
        u":start\r\nbtn 1, Go\r\nend"_s,              // nothing but commands
        u":start\r\nbtn\r\npln\r\nend"_s,             // only a line break is left
        u":start\r\n\r\nend"_s,                       // nothing at all is left
    };
    for (const QString &text : texts)
        EXPECT_EQ(brief(text), none) << text.toStdString();
}

} // namespace
