// Shared text helpers: counting, case-insensitive search, trimming, line ends.
#include "core/Text.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

// Tables of inputs and expected results for the shared text functions; each test loops over its
// own table and names the failing input. Searching and counting ignore case, while trimming and
// line handling go by exact characters. The functions differ in what ends a line: splitCrLf() cuts
// only at CR LF, lineStarts() also at a bare CR or LF, and normalizeLineEnds() converts U+2028 and
// U+2029 as well.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(Text, CountText)
{
    struct Case
    {
        QStringView text;
        QStringView search;
        // Text rather than a number, because CountText() returns its count as a string.
        QStringView expected;
    };
    // An empty text gives -1 even if the search is empty too, while an empty search in some text
    // gives 0. Counting resumes behind each match: in "aaaaa" the pairs at 0 and 2 count, and the
    // single a left at 4 is too short.
    const Case cases[] = {
        {u"", u"a", u"-1"},
        {u"", u"", u"-1"},
        {u"abc", u"", u"0"},
        {u"abc", u"d", u"0"},
        {u"ab", u"abc", u"0"},
        {u"aaa", u"aa", u"1"}, // occurrences do not overlap
        {u"aaaa", u"aa", u"2"},
        {u"aaaaa", u"aa", u"2"},
        {u"Hello HELLO hello hElLo", u"hello", u"4"},
        {u"Ёж, ёЖ, ЁЖ и еж", u"ёж", u"3"}, // Е is not Ё
        {u"Привет ПРИВЕТ привет", u"пРиВеТ", u"3"},
        {u"A\u0410a\u0430", u"a", u"2"}, // Latin a is not Cyrillic а
        {u"x\r\ny\r\n", u"\r\n", u"2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString() + " / " + c.search.toString().toStdString());
        EXPECT_EQ(CountText(c.text, c.search), c.expected.toString());
    }
}

TEST(Text, FindNoCase)
{
    struct Case
    {
        QStringView text;
        QStringView what;
        int from;
        int expected;
    };
    // A negative `from` acts as 0, and one past the end finds nothing. In "x😀y😀" each emoji takes
    // two units, so from 2, the middle of the first, the next match is at 4.
    const Case cases[] = {
        {u"abcABC", u"abc", 0, 0},
        {u"abcABC", u"abc", 1, 3},
        {u"abcABC", u"abc", 3, 3},
        {u"abcABC", u"abc", 4, -1},
        {u"abcABC", u"abc", -5, 0},
        {u"abcABC", u"abc", 100, -1},
        {u"abcd", u"CD", 0, 2}, // match ending at the very end
        {u"aab", u"AB", 0, 1},  // a partial match does not hide the next one
        {u"ab", u"abc", 0, -1},
        {u"abc", u"", 0, -1},
        {u"", u"a", 0, -1},
        {u"xЁЖx", u"ёж", 0, 1},
        {u"xЕЖx", u"ёж", 0, -1},
        {u"Ґанок ЇЖАК", u"їжак", 0, 6}, // Ukrainian letters fold too
        {u"ԱԲԳ աբգ", u"աԲգ", 1, 4},     // Armenian: beyond the fast table
        {u"x😀y😀", u"😀", 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString() + " / " + c.what.toString().toStdString()
                     + " from " + std::to_string(c.from));
        EXPECT_EQ(findNoCase(c.text, c.what, c.from), c.expected);
        // containsNoCase() takes no start offset, so its answer can be compared only with a search
        // from the beginning.
        if (c.from == 0) {
            EXPECT_EQ(containsNoCase(c.text, c.what), c.expected >= 0);
        }
    }
}

TEST(Text, TrimRemovesSpacesOnly)
{
    struct Case
    {
        QStringView text;
        QStringView both;
        QStringView leading;
        QStringView trailing;
    };
    // Only U+0020 is removed, and the first other character stops the trimming. In " \ta\t " both
    // tabs therefore stay, and a no-break space or a line end is kept like a letter.
    const Case cases[] = {
        {u"  a b  ", u"a b", u"a b  ", u"  a b"},
        {u"\t a \t", u"\t a \t", u"\t a \t", u"\t a \t"},
        {u" \ta\t ", u"\ta\t", u"\ta\t ", u" \ta\t"},
        {u"   ", u"", u"", u""},
        {u"", u"", u"", u""},
        {u"\u00A0a\u00A0", u"\u00A0a\u00A0", u"\u00A0a\u00A0", u"\u00A0a\u00A0"},
        {u" a\r\n ", u"a\r\n", u"a\r\n ", u" a\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString());
        EXPECT_EQ(trimSpaces(c.text), c.both.toString());
        EXPECT_EQ(trimLeadingSpaces(c.text), c.leading.toString());
        EXPECT_EQ(trimTrailingSpaces(c.text), c.trailing.toString());
    }
}

TEST(Text, SplitCrLf)
{
    struct Case
    {
        QStringView text;
        QStringList lines;
    };
    // The list has one entry more than the text has CR LF pairs, so an empty text is one empty
    // line and a closing CR LF adds an empty last line.
    const Case cases[] = {
        {u"", {u""_s}},
        {u"a", {u"a"_s}},
        {u"a\r\n", {u"a"_s, u""_s}},
        {u"\r\n", {u""_s, u""_s}},
        {u"a\r\nb", {u"a"_s, u"b"_s}},
        {u"a\r\n\r\nb", {u"a"_s, u""_s, u"b"_s}},
        {u"a\nb\rc", {u"a\nb\rc"_s}},      // bare LF and CR do not split
        {u"a\r\r\nb", {u"a\r"_s, u"b"_s}}, // CR CR LF
        {u"a\n\r\nb", {u"a\n"_s, u"b"_s}},
        {u"a\r", {u"a\r"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString());
        EXPECT_EQ(splitCrLf(c.text), c.lines);
    }
}

TEST(Text, LineStartsCountEveryKindOfLineEnd)
{
    struct Case
    {
        QStringView text;
        // Starts with 0 even for an empty text; each further entry is the offset just behind a
        // line end.
        QList<qsizetype> starts;
    };
    // In the fourth row the LF at 1 gives 2, the CR at 3 gives 4, the CR LF at 5 and 6 counts once
    // and gives 7, and the LF at 7 gives 8.
    const Case cases[] = {
        {u"", {0}},
        {u"abc", {0}},
        {u"a\r\nb\r\n", {0, 3, 6}},
        {u"a\nb\rc\r\n\nd", {0, 2, 4, 7, 8}},
        {u"\r\r\n\n\r", {0, 1, 3, 4, 5}},
        {u"a\u2028b", {0}}, // a line separator is no line end here
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineStarts(c.text), c.starts) << c.text.toString().toStdString();
}

TEST(Text, NormalizeLineEnds)
{
    struct Case
    {
        QStringView text;
        QStringView expected;
    };
    const Case cases[] = {
        {u"", u""},
        {u"abc", u"abc"},
        {u"a\r\nb", u"a\r\nb"},
        {u"a\nb", u"a\r\nb"},
        {u"a\rb", u"a\r\nb"},
        {u"a\u2029b", u"a\r\nb"},
        {u"a\r\r\nb", u"a\r\n\r\nb"}, // CR CR LF: a bare CR, then a CR LF
        {u"a\n\rb", u"a\r\n\r\nb"},   // LF CR: two line ends
        {u"a\r\n\nb", u"a\r\n\r\nb"},
        {u"a\r", u"a\r\n"},
        {u"a\n", u"a\r\n"},
        {u"\r\r", u"\r\n\r\n"},
        {u"\n\n", u"\r\n\r\n"},
        {u"\r\n\r", u"\r\n\r\n"},
        {u"a\u2028b", u"a\r\nb"},       // Shift+Enter's line separator
        {u"a\tb\vc\fd", u"a\tb\vc\fd"}, // tab, VT and FF are text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString());
        const QString owned = c.text.toString();
        const QString fromView = normalizeLineEnds(c.text);
        EXPECT_EQ(fromView, c.expected.toString());
        // A QString argument must give the same result as a view of the same characters.
        EXPECT_EQ(normalizeLineEnds(owned), fromView);
        // Normalizing twice must change nothing more; a CR LF taken as two line ends would double
        // here.
        EXPECT_EQ(normalizeLineEnds(fromView), fromView);
    }
}

TEST(Text, NormalizeLineEndsSharesUnchangedText)
{
    const QString text = u"line one\r\nline two"_s;
    // Equal pointers show that the characters were not copied. constData() does not detach, so the
    // check itself cannot separate the two strings.
    EXPECT_EQ(normalizeLineEnds(text).constData(), text.constData());
}
