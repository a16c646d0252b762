// Letter case, the anagram and the mirror.
#include "PrintQString.h"
#include "texttools/CaseScrambles.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString sorted(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

} // namespace

TEST(CaseScrambles, CaseChangesOnlyLettersAndKeepsTheLength)
{
    const QString mixed = u"Pln Ёжик ёлка, 42 раза! straße ǅ \U0001D41A"_s;
    EXPECT_EQ(upperCase(mixed), u"PLN ЁЖИК ЁЛКА, 42 РАЗА! STRAßE Ǆ \U0001D41A"_s);
    EXPECT_EQ(lowerCase(mixed), u"pln ёжик ёлка, 42 раза! straße ǆ \U0001D41A"_s);
    // A letter beyond U+FFFF maps as a whole.
    EXPECT_EQ(lowerCase(u"\U00010400"_s), u"\U00010428"_s);
    EXPECT_EQ(upperCase(u"\U00010428"_s), u"\U00010400"_s);
    EXPECT_EQ(upperCase(QString()), QString());
}

TEST(CaseScrambles, MirrorReversesWithLineBreaksWhole)
{
    EXPECT_EQ(mirror(u"Отражение"_s), u"еинежартО"_s);
    // The line order turns round and every line reads backwards; CR LF stays a
    // line break, so mirroring twice gives the text back.
    const QString twoLines = u"ab\r\ncd"_s;
    EXPECT_EQ(mirror(twoLines), u"dc\r\nba"_s);
    for (const QString &text : {twoLines, u"a\r\n\r\nb\r\n"_s, u"x\U0001F600y\r"_s, QString()})
        EXPECT_EQ(mirror(mirror(text)), text);
    EXPECT_EQ(mirror(u"a\U0001F600b"_s), u"b\U0001F600a"_s);
}

TEST(CaseScrambles, AnagramKeepsTheCharactersAndReachesEveryOrder)
{
    QRandomGenerator random(1251);
    const QString text = u"Шифровка \"Анаграмма\"\r\nвторая строка\r\n\U0001F600"_s;
    for (int i = 0; i < 20; ++i) {
        const QString shuffled = anagram(text, random);
        ASSERT_EQ(sorted(shuffled), sorted(text));
        ASSERT_EQ(shuffled.count(u"\r\n"_s), 2);
        ASSERT_TRUE(shuffled.contains(u"\U0001F600"_s));
    }
    EXPECT_EQ(anagram(u"я"_s, random), u"я"_s);
    EXPECT_EQ(anagram(QString(), random), QString());

    // All six orders of three characters come up.
    QSet<QString> orders;
    for (int i = 0; i < 600; ++i)
        orders.insert(anagram(u"abc"_s, random));
    EXPECT_EQ(orders.size(), 6);
}
