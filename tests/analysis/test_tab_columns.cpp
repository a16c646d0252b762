// Tab stops that line up the values of a table at the top of a text, for any
// widths its captions are drawn in.
#include "analysis/QuestReport.h"
#include "analysis/TabColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Where a value stands: each tab goes on to the next stop beyond where the line
// has reached, first the given ones, then every `distance`.
qreal valueColumn(qreal captionWidth, int tabs, const QList<qreal> &stops, qreal distance)
{
    qreal x = captionWidth;
    for (int i = 0; i < tabs; ++i) {
        const auto next
            = std::find_if(stops.cbegin(), stops.cend(), [x](qreal stop) { return stop > x; });
        x = next != stops.cend() ? *next : (std::floor(x / distance) + 1) * distance;
    }
    return x;
}

QString report()
{
    return *QuestReport::AnalyzeQuest(u":a\r\nend"_s, u"/q.qst"_s);
}

// Where the values of the report's table stand.
QList<qreal>
reportColumns(const TabColumns::Measure &width, const QList<qreal> &stops, qreal distance)
{
    QList<qreal> columns;
    for (const QString &line : report().split(u"\r\n"_s).mid(1, 10)) {
        const qsizetype tab = line.indexOf(u'\t');
        const int tabs = int(line.lastIndexOf(u'\t') - tab + 1);
        columns.append(valueColumn(width(QStringView(line).first(tab)), tabs, stops, distance));
    }
    return columns;
}

TEST(AlignedTabStops, LineUpTheReportsValuesInAnyFont)
{
    // Fonts from narrow to wide, each character as wide as given (no evenly
    // spaced stops can line these up), and one where capitals and Cyrillic
    // letters are wider than the rest.
    const struct
    {
        const char *name;
        TabColumns::Measure width;
        qreal distance;
    } fonts[] = {
        {"5.5 a character", [](QStringView s) { return 5.5 * s.size(); }, 44},
        {"7 a character", [](QStringView s) { return 7.0 * s.size(); }, 56},
        {"9.25 a character", [](QStringView s) { return 9.25 * s.size(); }, 74},
        {"proportional",
         [](QStringView s) {
             qreal w = 0;
             for (QChar c : s)
                 w += c.isUpper() ? 9 : c.unicode() > 0x400 ? 7.5 : c.isSpace() ? 3 : 5;
             return w;
         },
         50},
    };
    for (const auto &font : fonts) {
        const QList<qreal> stops = TabColumns::alignedTabStops(report(), font.width, font.distance);
        ASSERT_EQ(stops.size(), 3) << font.name;
        EXPECT_TRUE(std::is_sorted(stops.cbegin(), stops.cend())) << font.name;
        // A little wider or narrower captions change nothing.
        for (qreal by : {0.0, -0.5, 0.5}) {
            const auto nudged = [&font, by](QStringView s) {
                return font.width(s) + by;
            };
            const QList<qreal> columns = reportColumns(nudged, stops, font.distance);
            ASSERT_EQ(columns.size(), 10) << font.name;
            for (qreal column : columns)
                EXPECT_EQ(column, columns.constFirst()) << font.name << " nudged " << by;
            // Clear of the widest caption.
            EXPECT_GT(columns.constFirst(), nudged(u"Кол-во сохранений:") + 1) << font.name;
        }
    }
}

TEST(AlignedTabStops, StayOnTheGridWhereTheCaptionsAllow)
{
    // Captions of 30 and 70 with two tabs and one: the grid of 40 already suits.
    const auto width = [](QStringView s) {
        return 10.0 * s.size();
    };
    EXPECT_EQ(TabColumns::alignedTabStops(u"aaa\t\t1\r\nbbbbbbb\t2"_s, width, 40),
              (QList<qreal>{40, 80}));
}

TEST(AlignedTabStops, NoneWithoutATableOrForCaptionsInTheWrongOrder)
{
    const auto width = [](QStringView s) {
        return 6.0 * s.size();
    };
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"no tabs", u"one\r\ntwo"_s},
        {"a single row", u"Кол-во:\t\t5\r\nтекст"_s},
        {"tab-led lines are no rows", u"\tРазмер - 1\r\n\tСтиль - 2"_s},
        {"two values on a line are no row", u"a\t1\t2\r\nb\t1\t2"_s},
        {"fewer tabs after a narrower caption", u"long caption\t\t1\r\nshort\t2"_s},
        {"empty", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TabColumns::alignedTabStops(c.text, width, 48), QList<qreal>()) << c.name;
}

TEST(AlignedTabStops, ReadOnlyTheFirstTable)
{
    // The second table, after a line that is no row, would contradict the first.
    const auto width = [](QStringView s) {
        return 10.0 * s.size();
    };
    const QList<qreal> stops = TabColumns::alignedTabStops(
        u"head\r\naaaa\t\t1\r\nbbbbbbbbbbbb\t2\r\nrule\r\nzzzzzzzzzzzzzzzzzz\t\t1\r\ny\t2"_s,
        width,
        64);
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(valueColumn(40, 2, stops, 64), valueColumn(120, 1, stops, 64));
}

} // namespace
