// The word at the caret, searching with wrap-around, replacing everything and
// "Искать дальше" over the string buffer.
#include "PrintQString.h"
#include "ScriptedDialogs.h"
#include "core/StringBuffer.h"
#include "texttools/FindReplace.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FindReplace, SeparatorsAreCodes9To64And91To96)
{
    QString separators;
    for (char16_t c = 0; c < 0x500; ++c) {
        if (isWordSeparator(QChar(c)))
            separators += QChar(c);
    }
    QString expected;
    for (char16_t c = 9; c <= 64; ++c)
        expected += QChar(c);
    expected += u"[\\]^_`"_s;
    EXPECT_EQ(separators, expected);
}

TEST(FindReplace, ActiveTextIsTheWordEndingAtTheCaret)
{
    struct Case
    {
        QString text;
        int caret;
        QString word;
        int wordStart; // where SelectIt puts the selection
    } cases[] = {
        {u"inv+ меч"_s, 8, u"меч"_s, 5},
        {u"inv+ меч"_s, 6, u"меч"_s, 5}, // the caret inside the word
        {u"inv_меч"_s, 3, u"inv"_s, 0},
        {u"inv_меч"_s, 4, QString(), 4}, // just behind the underscore
        {u"inv+ меч"_s, 0, QString(), 0},
        {u"a меч"_s, 2, QString(), 2}, // a word starts at the caret, the blank is left of it
        {u"x\r\nслово\r\ny"_s, 5, u"слово"_s, 3},
        {u"x\r\nслово\r\ny"_s, 3, QString(), 3},
        {u"Abc{Def}@x"_s, 2, u"Abc{Def}"_s, 0}, // braces are above 96: word characters
        {u"a\x01\x08z 1"_s, 1, u"a\x01\x08z"_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.caret));
        StringBuffer buffer(c.text);
        buffer.setSelStart(c.caret);
        EXPECT_EQ(ActiveText(buffer, false), c.word);
        EXPECT_EQ(buffer.selStart(), c.caret);
        EXPECT_FALSE(buffer.hasFocus());

        EXPECT_EQ(ActiveText(buffer, true), c.word);
        EXPECT_EQ(buffer.selStart(), c.caret <= 0 ? c.caret : c.wordStart);
        EXPECT_EQ(buffer.selText(), c.word);
        EXPECT_EQ(buffer.hasFocus(), c.caret > 0);
    }
}

TEST(FindReplace, ActiveTextReadsOnThroughALongWord)
{
    const QString word = QString(5000, u'ж');
    StringBuffer buffer(u"pln "_s + word + u" конец"_s);
    buffer.setSelStart(2000);
    EXPECT_EQ(ActiveText(buffer, true), word);
    EXPECT_EQ(buffer.selStart(), 4);
}

TEST(FindReplace, SearchIgnoresCaseAndWrapsAround)
{
    // "Alpha beta ALPHA": from 0 the first, then the third word, then round again.
    StringBuffer buffer(u"Alpha beta ALPHA"_s);
    int start = 0;
    for (const int expected : {0, 11, 0}) {
        const int found = findWrapping(buffer, u"alpha"_s, start);
        EXPECT_EQ(found, expected);
        start = found + 5;
    }
    EXPECT_EQ(findWrapping(buffer, u"gamma"_s, 3), -1);
    // From inside a match, round to that same match.
    for (const int inside : {7, 9})
        EXPECT_EQ(findWrapping(buffer, u"beta"_s, inside), 6) << inside;
    EXPECT_EQ(buffer.selLength(), 0); // nothing selected by the search itself
    // A line break in the search text matches the buffer's CR LF.
    StringBuffer lines(u"a\r\nb a\r\nb"_s);
    EXPECT_EQ(findWrapping(lines, u"a\nB"_s, 1), 5);
}

TEST(FindReplace, ReplaceAllMatchesCaseExactlyAndWritesOnce)
{
    struct Case
    {
        QString text;
        QString what;
        QString with;
        QString expected;
        int count;
    } cases[] = {
        {u"Alpha alpha"_s, u"alpha"_s, u"x"_s, u"Alpha x"_s, 1},
        {u"aaaa"_s, u"aa"_s, u"a"_s, u"aa"_s, 2}, // left to right, no overlap
        {u"ab"_s, u"a"_s, u"aa"_s, u"aab"_s, 1},  // replaced text is not searched
        {u"a b a"_s, u" "_s, u"\r\n"_s, u"a\r\nb\r\na"_s, 2},
        {u"a\r\nb\r\nc"_s, u"\r\n"_s, QString(), u"abc"_s, 2},
        {u"Ёж ёж"_s, u"ёж"_s, u"кот"_s, u"Ёж кот"_s, 1},
        {u"text"_s, QString(), u"x"_s, u"text"_s, 0}, // empty search: unchanged
        {u"text"_s, u"zz"_s, u"x"_s, u"text"_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.what.toStdString());
        StringBuffer buffer(c.text);
        buffer.setSelStart(2);
        buffer.setSelLength(1);
        EXPECT_EQ(replaceAll(buffer, c.what, c.with), c.count);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_EQ(buffer.changeCount(), c.count > 0 ? 1 : 0);
        if (c.count > 0) {
            EXPECT_EQ(buffer.selStart(), 0);
            EXPECT_EQ(buffer.selLength(), 0);
        }
    }
}

TEST(FindReplace, ReplaceAllOfManyOccurrencesIsOneWrite)
{
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += u"pln меч\r\n"_s;
    StringBuffer buffer(text);
    EXPECT_EQ(replaceAll(buffer, u"меч"_s, u"топор"_s), 100000);
    EXPECT_EQ(buffer.changeCount(), 1);
    EXPECT_EQ(buffer.text(), QString(text).replace(u"меч"_s, u"топор"_s));
}

TEST(FindReplace, FindNextSelectsOrReports)
{
    const QString resultTitle = u"Р Е З У Л Ь Т А Т  П О И С К А"_s;
    {
        SCOPED_TRACE("empty text");
        StringBuffer buffer;
        ScriptedDialogs dialogs;
        findNextReporting(buffer, dialogs, u"x"_s);
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0].text,
                  u"Прежде чем искать что-либо позаботьтесь, чтобы было где это искать.."_s);
        EXPECT_EQ(dialogs.asked[0].title, u"П Р Е Д У П Р Е Ж Д Е Н И Е"_s);
        EXPECT_EQ(dialogs.asked[0].icon, Dialogs::Icon::Error);
        EXPECT_EQ(dialogs.asked[0].buttons, Dialogs::Buttons::Ok);
    }
    {
        SCOPED_TRACE("empty search text");
        StringBuffer buffer(u"abc"_s);
        ScriptedDialogs dialogs;
        findNextReporting(buffer, dialogs, QString());
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0].text,
                  u"Введите что искать или выберите что-либо из заготовленного списка"_s);
        EXPECT_EQ(dialogs.asked[0].title, resultTitle);
        EXPECT_EQ(dialogs.asked[0].icon, Dialogs::Icon::None);
    }
    {
        SCOPED_TRACE("not found");
        StringBuffer buffer(u"abc"_s);
        buffer.setSelStart(1);
        ScriptedDialogs dialogs;
        findNextReporting(buffer, dialogs, u"Дверь"_s);
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0].text, u"Строка \"Дверь\" не найдена!"_s);
        EXPECT_EQ(dialogs.asked[0].title, resultTitle);
        EXPECT_EQ(dialogs.asked[0].icon, Dialogs::Icon::None);
        EXPECT_TRUE(buffer.hasFocus());
        EXPECT_EQ(buffer.selStart(), 1);
        EXPECT_EQ(buffer.changeCount(), 0);
    }
    {
        SCOPED_TRACE("found behind the selection, then from the top");
        StringBuffer buffer(u"key KEY key"_s);
        ScriptedDialogs dialogs;
        buffer.setSelStart(0);
        buffer.setSelLength(3);
        findNextReporting(buffer, dialogs, u"Key"_s);
        EXPECT_EQ(buffer.selStart(), 4);
        EXPECT_EQ(buffer.selLength(), 3);
        EXPECT_TRUE(buffer.hasFocus());
        buffer.setSelStart(buffer.length()); // caret at the very end: starts at the top
        findNextReporting(buffer, dialogs, u"key"_s);
        EXPECT_EQ(buffer.selStart(), 0);
        EXPECT_EQ(buffer.selLength(), 3);
        EXPECT_TRUE(dialogs.asked.isEmpty());
    }
}

TEST(FindReplace, RegularExpressionAndWholeWordMatches)
{
    const FindOptions plain;
    const FindOptions regex{true, false};
    const FindOptions word{false, true};
    const FindOptions both{true, true};
    const struct
    {
        QString text;
        QString what;
        FindOptions options;
        QList<TextSpan> expected;
    } cases[] = {
        {u"Кот котёл КОТ"_s, u"кот"_s, plain, {{0, 3}, {4, 3}, {10, 3}}},
        {u"Кот котёл КОТ"_s, u"кот"_s, word, {{0, 3}, {10, 3}}},
        {u"inv_меч меч"_s, u"меч"_s, word, {{8, 3}}}, // "_" belongs to the word
        {u"a.b axb"_s, u"a.b"_s, plain, {{0, 3}}},    // a plain text is no pattern
        {u"a.b axb"_s, u"a.b"_s, regex, {{0, 3}, {4, 3}}},
        {u"pln 12 p 7 pln"_s, u"p(ln)? \\d+"_s, regex, {{0, 6}, {7, 3}}},
        {u"goto a1 goto a12"_s, u"a\\d"_s, both, {{5, 2}}},
        {u"x\r\ny"_s, u"x\ny"_s, plain, {{0, 4}}}, // a line break matches CR LF
        {u"aaa"_s, u"b*"_s, regex, {}},            // empty matches are no matches
        {u"text"_s, u"(unclosed"_s, regex, {}},    // an invalid expression finds nothing
        {u"text"_s, QString(), regex, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.what.toStdString());
        const QList<TextSpan> found = findAll(c.text, c.what, c.options);
        EXPECT_EQ(found, c.expected);
    }
    EXPECT_FALSE(findPattern(u"(unclosed"_s, regex).isValid());
    EXPECT_TRUE(findPattern(u"(unclosed"_s, plain).isValid());
}

TEST(FindReplace, SearchingWithOptionsSelectsMatchesOfAnyLength)
{
    StringBuffer buffer(u"btn a, Один\r\nbtn bb, Два\r\nbtn c"_s);
    const FindOptions regex{true, false};
    EXPECT_EQ(findWrapping(buffer, u"btn \\w+,"_s, 1, EditorBuffer::NoFlags, regex), 13);
    EXPECT_EQ(buffer.selText(), u"btn bb,"_s);
    EXPECT_TRUE(selectionIsMatch(buffer, u"btn \\w+,"_s, regex));
    EXPECT_FALSE(selectionIsMatch(buffer, u"btn \\w"_s, regex)); // the whole selection must match
    // Round to the top.
    EXPECT_EQ(findWrapping(buffer, u"btn \\w+,"_s, 20, EditorBuffer::NoFlags, regex), 0);
    EXPECT_EQ(buffer.selText(), u"btn a,"_s);
    EXPECT_EQ(findWrapping(buffer, u"[0-9]"_s, 0, EditorBuffer::NoFlags, regex), -1);
    EXPECT_EQ(replacementFor(u"btn bb,"_s, u"btn (\\w+),"_s, u"goto \\1 &"_s, regex),
              u"goto bb &"_s);
    EXPECT_EQ(replacementFor(u"кот"_s, u"кот"_s, u"\\1"_s, FindOptions{false, true}), u"\\1"_s);
}

TEST(FindReplace, ReplaceAllWithOptionsCountsWhatItReplaced)
{
    const struct
    {
        QString text;
        QString what;
        QString with;
        FindOptions options;
        QString expected;
        int count;
    } cases[] = {
        {u"кот котёл кот Кот"_s, u"кот"_s, u"пёс"_s, {false, true}, u"пёс котёл пёс Кот"_s, 2},
        {u"a1 b22 c333"_s, u"(\\w)(\\d+)"_s, u"\\2\\1"_s, {true, false}, u"1a 22b 333c"_s, 3},
        {u"x = 1\r\ny = 2"_s, u"^(\\w) = "_s, u"\\1="_s, {true, false}, u"x=1\r\ny=2"_s, 2},
        {u"text"_s, u"(bad"_s, u"x"_s, {true, false}, u"text"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.what.toStdString());
        StringBuffer buffer(c.text);
        EXPECT_EQ(replaceAll(buffer, c.what, c.with, c.options), c.count);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_EQ(buffer.changeCount(), c.count > 0 ? 1 : 0);
    }
}
