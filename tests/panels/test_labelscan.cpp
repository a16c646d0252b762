// Label lines: which lines are listed, their sorted order, where a label's
// location lies, and the letter walk of the panel.
#include "core/StringBuffer.h"
#include "panels/LabelScan.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row for labelEntries: a quest text and the entries expected from it, in text order with
// duplicates kept. Whole lists are compared, so an extra entry fails as well as a missing one.
struct EntriesCase
{
    const char *name;
    QString text;
    QStringList entries;
};

TEST(LabelEntries, ListsEveryLabelLineTrimmedOfSpaces)
{
    // Spaces are trimmed but tabs are not: a tab before the colon makes the line plain text, and a
    // tab after the name stays in the entry. Lines split at CR LF alone, so the ":b" after a lone
    // LF still belongs to the pln line.
    const EntriesCase cases[] = {
        {"spaces around", u"  :kitchen  "_s, {u":kitchen"_s}},
        {"tab in front is text", u"\t:kitchen"_s, {}},
        {"only tab-led colon lines", u"pln a\r\n\t:a\r\n\t :b\r\n"_s, {}},
        {"comment kept", u":a ;сюда  \r\npln x\r\n :b"_s, {u":a ;сюда"_s, u":b"_s}},
        {"tab inside kept", u":a\t \r\n"_s, {u":a\t"_s}},
        {"duplicates", u":Start\r\n:Start\r\n:start"_s, {u":Start"_s, u":Start"_s, u":start"_s}},
        {"last line without line end", u"pln\r\n:конец"_s, {u":конец"_s}},
        {"empty text", QString(), {}},
        {"colon not first", u"pln :a\r\ngoto a"_s, {}},
        {"lone LF is no line break", u"pln x\n:b\r\n:c\rd"_s, {u":c\rd"_s}},
        {"bare colon", u":\r\n   :   "_s, {u":"_s, u":"_s}},
    };
    for (const EntriesCase &c : cases)
        EXPECT_EQ(labelEntries(c.text), c.entries) << c.name;
}

// The order a bubble sort with an early stop gives, exchanging neighbours while
// the later one compares less by UTF-16 code units.
QStringList bubbleSorted(QStringList entries)
{
    // Raw UTF-16 units are compared, so no locale plays a part: "Ё" (U+0401) comes before "А"
    // (U+0410), and "ё" (U+0451) comes after "я" (U+044F).
    const auto less = [](const QString &a, const QString &b) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (a[i].unicode() != b[i].unicode())
                return a[i].unicode() < b[i].unicode();
        }
        // Reached when one entry is the beginning of the other, so ":a" sorts before ":ab". Equal
        // entries give false.
        return a.size() < b.size();
    };
    bool exchanged = true;
    // Ends after the first pass without an exchange. For :b :B :1 :а the first pass gives :B :1 :b
    // :а, the second :1 :B :b :а, and the third changes nothing.
    while (exchanged) {
        exchanged = false;
        // The test on i + 1 keeps the later neighbour inside the list; an empty list or a single
        // entry skips the loop.
        for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
            // The comparison has to be strict. If equal entries counted as less, two duplicates
            // would be exchanged in every pass and the outer loop would not end.
            if (less(entries[i + 1], entries[i])) {
                entries.swapItemsAt(i, i + 1);
                exchanged = true;
            }
        }
    }
    return entries;
}

TEST(SortLabelEntries, OrdersByCodeUnits)
{
    const struct
    {
        QStringList entries;
        QStringList sorted;
    } cases[] = {
        {{u":b"_s, u":B"_s, u":1"_s, u":а"_s}, {u":1"_s, u":B"_s, u":b"_s, u":а"_s}},
        {{u":a"_s, u":_"_s, u":Z"_s, u":9"_s}, {u":9"_s, u":Z"_s, u":_"_s, u":a"_s}},
        {{u":я"_s, u":ё"_s, u":А"_s, u":Ё"_s, u":а"_s, u":z"_s},
         {u":z"_s, u":Ё"_s, u":А"_s, u":а"_s, u":я"_s, u":ё"_s}},
        {{u":ab"_s, u":a"_s, u":a b"_s}, {u":a"_s, u":a b"_s, u":ab"_s}},
        // A surrogate pair sorts by its first unit, below U+E000.
        {{u":\uE000"_s, u":😀"_s}, {u":😀"_s, u":\uE000"_s}},
    };
    // Both sorts are held to the same written result, so the bubble sort that serves as the
    // reference in the random test is itself checked.
    for (const auto &c : cases) {
        QStringList entries = c.entries;
        sortLabelEntries(entries);
        EXPECT_EQ(entries, c.sorted);
        EXPECT_EQ(bubbleSorted(c.entries), c.sorted);
    }
}

TEST(SortLabelEntries, GivesTheBubbleSortsOrderOnRandomEntries)
{
    // A fixed seed draws the same entries in each run, so a failure can be repeated.
    QRandomGenerator rng(17);
    // So few characters make shared beginnings and duplicates likely, and they include letters on
    // which code units and the alphabet disagree.
    const QString alphabet = u"aAzZ_09 ;ЁёАаЯя:"_s;
    for (int round = 0; round < 50; ++round) {
        QStringList entries;
        // The upper bound is excluded, so there are 0 to 39 entries, with 0 to 3 characters after
        // the colon below. Empty lists and bare ":" entries can occur too.
        const int count = rng.bounded(0, 40);
        for (int i = 0; i < count; ++i) {
            QString entry = u":"_s;
            for (int n = rng.bounded(0, 4); n > 0; --n)
                entry += alphabet[rng.bounded(int(alphabet.size()))];
            entries.append(entry);
        }
        QStringList sorted = entries;
        sortLabelEntries(sorted);
        // Stops at the first round that differs and prints the entries in the order they were
        // drawn.
        ASSERT_EQ(sorted, bubbleSorted(entries)) << entries.join(u'|').toStdString();
    }
}

struct LocationCase
{
    const char *name;
    QString text;
    QString entry;
    // Start and length in UTF-16 units, or std::nullopt where no line carries the label.
    std::optional<TextSpan> location;
};

TEST(LabelLocation, RunsFromTheLabelLineThroughTheNextLineInitialEnd)
{
    // ":кухня" stands at 13 inside the pln line and at 21 as a line of its own. Its location stops
    // behind "end" at 44, hence {21, 23}.
    const QString kitchen = u"pln Идите на :кухня\r\n:кухня\r\npln Тепло.\r\nend\r\n:зал\r\nend"_s;
    // The closing "end" must open its line, in any case, but need not be a whole word: "Endgame"
    // closes the location after its first three letters, 4 + 3 = 7. Without such a line the span
    // runs to the end of the text.
    const LocationCase cases[] = {
        // The ":кухня" inside the pln line is not the label line.
        {"name inside a pln line", kitchen, u":кухня"_s, TextSpan{21, 23}},
        {"case ignored", kitchen, u":КУХНЯ"_s, TextSpan{21, 23}},
        {"label line with trailing blanks", u":a   \r\nend"_s, u":a"_s, TextSpan{0, 10}},
        {"label line with a trailing tab", u":a\t\r\nend"_s, u":a"_s, TextSpan{0, 8}},
        {"trailing tabs and spaces mixed", u"pln\r\n :a \t \r\nend"_s, u":a"_s, TextSpan{6, 10}},
        {"a tab inside the name is part of it", u":a\tb\r\nend"_s, u":a"_s, std::nullopt},
        {"entry with its own tab", u":a\tb\r\nend"_s, u":a\tb"_s, TextSpan{0, 9}},
        {"label line with leading blanks", u"  :a\r\nend"_s, u":a"_s, TextSpan{2, 7}},
        {"last line without a line end", u"pln\r\n:конец"_s, u":конец"_s, TextSpan{5, 6}},
        {"no end: to the end of the text", u":a\r\npln x\r\n"_s, u":a"_s, TextSpan{0, 11}},
        {"indented end does not count", u":a\r\n end\r\nx"_s, u":a"_s, TextSpan{0, 11}},
        {"a longer word counts", u":a\r\nEndgame\r\nend"_s, u":a"_s, TextSpan{0, 7}},
        {"earlier of two spellings",
         u":start\r\nend\r\n:Start\r\nend"_s,
         u":Start"_s,
         TextSpan{0, 11}},
        {"a longer label is another", u":кухня2\r\nend"_s, u":кухня"_s, std::nullopt},
        {"tab-led line is no match", u"\t:a\r\nend"_s, u":a"_s, std::nullopt},
        {"missing", kitchen, u":сад"_s, std::nullopt},
        {"empty entry", kitchen, QString(), std::nullopt},
    };
    for (const LocationCase &c : cases)
        EXPECT_EQ(labelLocation(c.text, c.entry), c.location) << c.name;
}

TEST(ShowLabel, SelectsTheLocationOrLeavesTheSelection)
{
    StringBuffer buffer(u"pln\r\n:кухня\r\npln x\r\nend\r\n"_s);
    // A caret away from 0 shows that a missing label leaves the selection alone instead of
    // resetting it.
    buffer.setSelStart(2);
    ShowLabel(buffer, u":сад");
    EXPECT_EQ(buffer.selStart(), 2);
    EXPECT_EQ(buffer.selLength(), 0);
    ShowLabel(buffer, u":кухня");
    EXPECT_EQ(buffer.selText(), u":кухня\r\npln x\r\nend"_s);
}

TEST(LabelForKey, WalksDownTheEntriesThatStartWithTheKey)
{
    // The character behind the colon counts, and case matters. If the chosen entry begins with the
    // key, the next match below it is taken; otherwise the first from the top, so 'U' from row 1
    // gives 0 although row 2 is nearer.
    const QStringList entries = {u":Use_key"_s, u":start"_s, u":Use_map"_s, u":aU"_s, u":UU"_s};
    EXPECT_EQ(labelForKey(entries, 1, u'U'), 0);
    EXPECT_EQ(labelForKey(entries, 0, u'U'), 2);
    EXPECT_EQ(labelForKey(entries, 2, u'U'), 4);            // ":aU" has its U later
    EXPECT_EQ(labelForKey(entries, 4, u'U'), std::nullopt); // stays on the last
    EXPECT_EQ(labelForKey(entries, -1, u'U'), 0);
    EXPECT_EQ(labelForKey(entries, 3, u'S'), std::nullopt); // ":start" is small
    EXPECT_EQ(labelForKey(entries, 3, u's'), 1);
    EXPECT_EQ(labelForKey({}, -1, u'U'), std::nullopt);
}

TEST(LabelForLetter, WalksDownTheNamesThatBeginWithTheLetterInAnyCase)
{
    const QStringList entries = {u":Ёлка"_s,
                                 u":дом"_s,
                                 u":елка"_s,
                                 u":ёж"_s,
                                 u":Дверь"_s,
                                 u":start"_s,
                                 u":Сад"_s,
                                 u":a_д"_s,
                                 u":"_s};
    const struct
    {
        const char *name;
        int selected;
        QChar letter;
        // At the bottom this differs from labelForKey: the last matching entry answers with its
        // own row, 4 from 4. std::nullopt is left for a character that begins no name or is no
        // letter.
        std::optional<int> next;
    } cases[] = {
        {"first Cyrillic from nothing chosen", -1, u'д', 1},
        {"on to the next of either case", 1, u'д', 4},
        {"the last of them stays chosen", 4, u'д', 4},
        {"a capital typed finds a small one", 0, u'Д', 1},
        {"from another letter back to the first", 6, u'д', 1},
        {"Ё is a letter of its own", -1, u'ё', 0},
        {"Ё walks to ё", 0, u'Ё', 3},
        {"Е is not Ё", 0, u'е', 2},
        {"small Latin names are reached", 0, u'S', 5},
        {"С Cyrillic is not C Latin", -1, u'C', std::nullopt},
        {"no name begins with it", 2, u'ж', std::nullopt},
        {"a letter later in the name does not count", -1, u'_', std::nullopt},
        {"digits are no letters", -1, u'1', std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelForLetter(entries, c.selected, c.letter), c.next) << c.name;
    // An empty list has no row to stay on, so even a proper letter gets no answer.
    EXPECT_EQ(labelForLetter({}, -1, u'д'), std::nullopt);
}

} // namespace
