// What "Перейти к строке..." and "Перейти к метке..." look up.
#include "PrintQString.h"
#include "panels/GoToScan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(GoToScan, LineStartsCountCrLfAsTwo)
{
    const QString text = u":start\r\npln Привет\r\n\r\nend"_s;
    const struct
    {
        int line;
        std::optional<int> offset;
    } cases[] = {
        {1, 0},
        {2, 8},  // ":start" and CR LF
        {3, 20}, // "pln Привет" is 10 characters
        {4, 22},
        {5, std::nullopt},
        {0, std::nullopt},
        {-3, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lineStartOffset(linesOf(text), c.line), c.offset) << c.line;
    EXPECT_EQ(lineCount(linesOf(text)), 4);
    EXPECT_EQ(lineCount(linesOf(u""_s)), 1);
    EXPECT_EQ(lineCount(linesOf(u"a\r\n"_s)), 2); // the empty line after the last break
}

TEST(GoToScan, LabelsMatchAnyPartOfTheNameIgnoringCase)
{
    const QStringList entries
        = {u":start"_s, u":Кухня"_s, u":кухня_2"_s, u":Use_ключ"_s, u":common"_s};
    const struct
    {
        QString typed;
        QStringList expected;
    } cases[] = {
        {QString(), entries},
        {u"  "_s, entries},
        {u"ухн"_s, {u":Кухня"_s, u":кухня_2"_s}},
        {u"КУХНЯ_"_s, {u":кухня_2"_s}},
        {u"t"_s, {u":start"_s}},
        {u"use_"_s, {u":Use_ключ"_s}},
        {u":"_s, {}}, // the colon is not part of the name
        {u"нет"_s, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelsContaining(entries, c.typed), c.expected) << c.typed.toStdString();
}
