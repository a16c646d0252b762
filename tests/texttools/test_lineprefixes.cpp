// Comment and prefix tools on the lines of a selection.
#include "PrintQString.h"
#include "texttools/LinePrefixes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LinePrefixes, CommentPutsASemicolonBeforeEveryLine)
{
    EXPECT_EQ(commentLines(u"pln a"_s), u";pln a"_s);
    EXPECT_EQ(commentLines(u"a\r\nb"_s), u";a\r\n;b"_s);
    // A selection ending in CR LF: its empty last piece is prefixed too, and so
    // lands before the next line's text.
    EXPECT_EQ(commentLines(u"a\r\nb\r\n"_s), u";a\r\n;b\r\n;"_s);
    EXPECT_EQ(commentLines(u"\r\n"_s), u";\r\n;"_s);
    // A lone CR or LF is no line break.
    EXPECT_EQ(commentLines(u"a\rb\nc"_s), u";a\rb\nc"_s);
}

TEST(LinePrefixes, UncommentTakesOneSemicolonAfterLeadingBlanks)
{
    struct Case
    {
        QString line;
        QString expected;
    } cases[] = {
        {u";pln a"_s, u"pln a"_s},
        {u"  ;pln a"_s, u"pln a"_s},    // the blanks go with the ";"
        {u";;pln a"_s, u";pln a"_s},    // only one ";"
        {u"; pln a "_s, u" pln a "_s},  // blanks behind it stay
        {u"\t;pln a"_s, u"\t;pln a"_s}, // a tab is text
        {u"pln ;a"_s, u"pln ;a"_s},
        {u"   "_s, u"   "_s},
        {u";"_s, QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uncommentLines(c.line), c.expected) << c.line.toStdString();
    EXPECT_EQ(uncommentLines(u";a\r\n  ;b\r\nc\r\n;"_s), u"a\r\nb\r\nc\r\n"_s);
}

TEST(LinePrefixes, PrefixRoundTripAndExactRemoval)
{
    const QString block = u"Вы входите.\r\n\r\n  Темно.\r\n"_s;
    const QString prefixed = addLinePrefix(block, u"pln "_s);
    EXPECT_EQ(prefixed, u"pln Вы входите.\r\npln \r\npln   Темно.\r\npln "_s);
    EXPECT_EQ(removeLinePrefix(prefixed, u"pln "_s), block);

    // Letter case counts and nothing is skipped before the prefix.
    EXPECT_EQ(removeLinePrefix(u"PLN a\r\npln b\r\n pln c\r\npln pln d"_s, u"pln "_s),
              u"PLN a\r\nb\r\n pln c\r\npln d"_s);
}
