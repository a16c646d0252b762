// Status line words: count forms, text size, the whole line.
#include "app/StatusLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

// Pins down the Russian wording of the status line from its parts to the whole: CountForm picks
// the form of a word that fits a number, FileSizeText gives the size and any selection, and
// statusLineText puts the label count in front and an encoding behind. The decimal separator is
// handed in by the caller, so the tests can fix it themselves.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(StatusLine, CountForm)
{
    struct Case
    {
        qint64 n;
        QStringView labels;
        QStringView characters;
        QStringView selected;
    };
    // The last two digits are looked at first: 11 to 14 take the form for many, whatever the last
    // digit is. Otherwise a last 1 takes the singular and 2 to 4 the form for few, so 21 goes with
    // 1 but 111 with 5. The participle has two forms, one for the singular and one for the rest.
    const Case cases[] = {
        {0, u"меток", u"символов", u"выделено"},
        {1, u"метка", u"символ", u"выделен"},
        {2, u"метки", u"символа", u"выделено"},
        {4, u"метки", u"символа", u"выделено"},
        {5, u"меток", u"символов", u"выделено"},
        {11, u"меток", u"символов", u"выделено"},
        {12, u"меток", u"символов", u"выделено"},
        {14, u"меток", u"символов", u"выделено"},
        {20, u"меток", u"символов", u"выделено"},
        {21, u"метка", u"символ", u"выделен"},
        {22, u"метки", u"символа", u"выделено"},
        {111, u"меток", u"символов", u"выделено"},
        {112, u"меток", u"символов", u"выделено"},
        {121, u"метка", u"символ", u"выделен"},
        {1001, u"метка", u"символ", u"выделен"},
        {1000000013, u"меток", u"символов", u"выделено"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CountForm(c.n, WordSet::Labels), c.labels.toString());
        EXPECT_EQ(CountForm(c.n, WordSet::Characters), c.characters.toString());
        EXPECT_EQ(CountForm(c.n, WordSet::Selected), c.selected.toString());
    }
}

TEST(StatusLine, FileSizeText)
{
    struct Case
    {
        qint64 length;
        qint64 selection;
        QStringView separator;
        QStringView expected;
    };
    // Up to 1024 the size stays in bytes; from 1025 it is divided by 1024 and rounded to two
    // decimals: 12650 / 1024 = 12.353 gives 12,35. Zeros at the end of the decimals go but the
    // separator stays, hence "2, Кб".
    const Case cases[] = {
        {0, 0, u",", u"0 б"},
        {1024, 0, u",", u"1024 б"},
        {1025, 0, u",", u"1, Кб"},
        {1536, 0, u",", u"1,5 Кб"},
        {2048, 0, u",", u"2, Кб"},
        {12650, 0, u",", u"12,35 Кб"},
        {1152, 0, u",", u"1,13 Кб"},       // 1.125: an exact half rounds up
        {1075, 0, u",", u"1,05 Кб"},       // 1.0498: the leading zero of the decimals stays
        {1030, 0, u",", u"1,01 Кб"},       // 1.00586
        {1029, 0, u",", u"1, Кб"},         // 1.00488 rounds down to nothing
        {2047, 0, u",", u"2, Кб"},         // 1.999 rounds up into the whole part
        {16777216, 0, u",", u"16384, Кб"}, // 16 MB, no digit grouping
        {1536, 0, u".", u"1.5 Кб"},
        {10, 1, u",", u"10 б, 1 символ выделен"},
        {10, 3, u",", u"10 б, 3 символа выделено"},
        {20, 11, u",", u"20 б, 11 символов выделено"},
        {2048, 21, u",", u"2, Кб, 21 символ выделен"},
        {1536, 1536, u",", u"1,5 Кб, 1536 символов выделено"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " / " + std::to_string(c.selection));
        EXPECT_EQ(FileSizeText(c.length, c.selection, c.separator), c.expected.toString());
    }
}

TEST(StatusLine, WholeLine)
{
    struct Case
    {
        qint64 labels;
        qint64 length;
        qint64 selection;
        QStringView expected;
    };
    // With nothing selected, that part is left out rather than shown as 0. These rows pass no
    // encoding, so none is named.
    const Case cases[] = {
        {0, 0, 0, u"В файле содержится 0 меток, размер файла 0 б"},
        {1, 1024, 0, u"В файле содержится 1 метка, размер файла 1024 б"},
        {22, 12650, 3, u"В файле содержится 22 метки, размер файла 12,35 Кб, 3 символа выделено"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.labels);
        EXPECT_EQ(statusLineText(c.labels, c.length, c.selection, u","), c.expected.toString());
    }
    // An encoding other than Windows-1251 comes last, after the selection.
    EXPECT_EQ(statusLineText(2, 100, 5, u",", u"UTF-8"),
              QStringLiteral("В файле содержится 2 метки, размер файла 100 б, 5 символов "
                             "выделено, кодировка UTF-8"));
}
