// InsertSnippet: a template entry's snippet written at the caret, with the part
// between the selection markers selected.
#include "PrintQString.h"
#include "TestNames.h"
#include "core/StringBuffer.h"
#include "insert/Snippet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The two markers are built before the table of cases that uses them. Objects in one source file
// are initialised in the order of their definitions, so they must stay above it.
const QString S = u"|начало_выделения|"_s;
const QString E = u"|конец_выделения|"_s;

// One insertion: the text and selection before it, the tag to insert, and the text and selection
// expected after it. The name becomes part of the test's name, and those names must be unique
// within the suite.
struct Case
{
    const char *name;
    QString text;
    int selStart;
    int selLength;
    QString tag;
    QString expectedText;
    int expectedStart;
    int expectedLength;
};

const QString hundred = QString(100, u'.');

// Expected offsets count characters of the resulting text, without the markers. With the caret at
// 100 and "ab" in front of the start marker, the selection starts at 102 and spans the two
// characters of "cd". In the CR LF cases "a" and its line end take three places, so "b" is
// selected at 3.
const Case cases[] = {
    {"no separator writes nothing", u"0123"_s, 2, 0, u"ab"_s + S + u"cd"_s, u"0123"_s, 2, 0},
    {"no markers: caret at the start of the insertion",
     u"0123"_s,
     2,
     0,
     u"описание°°°xyz"_s,
     u"01xyz23"_s,
     2,
     0},
    {"both markers at offset 100 select the middle",
     hundred,
     100,
     0,
     u"d°°°ab"_s + S + u"cd"_s + E + u"ef"_s,
     hundred + u"abcdef"_s,
     102,
     2},
    {"a snippet that begins with the start marker",
     u"xy"_s,
     1,
     0,
     u"°°°"_s + S + u"ab"_s + E + u"c"_s,
     u"xabcy"_s,
     1,
     2},
    {"only the start marker: caret where it stood",
     u"xy"_s,
     1,
     0,
     u"°°°ab"_s + S + u"cd"_s,
     u"xabcdy"_s,
     3,
     0},
    {"only the end marker: written as text, caret at the start",
     u"xy"_s,
     1,
     0,
     u"°°°ab"_s + E + u"cd"_s,
     u"xab"_s + E + u"cdy"_s,
     1,
     0},
    {"start marker only in another case: written unchanged",
     u""_s,
     0,
     0,
     u"°°°a|НАЧАЛО_ВЫДЕЛЕНИЯ|b"_s,
     u"a|НАЧАЛО_ВЫДЕЛЕНИЯ|b"_s,
     0,
     0},
    {"further markers in any case are removed",
     u""_s,
     0,
     0,
     u"°°°a"_s + S + u"b|НАЧАЛО_выделения|c"_s + E + u"d|Конец_Выделения|"_s,
     u"abcd"_s,
     1,
     2},
    {"an end marker in front of the start marker selects nothing",
     u""_s,
     0,
     0,
     u"°°°a"_s + E + u"b"_s + S + u"c"_s,
     u"abc"_s,
     3,
     0},
    {"the selection is replaced", u"hello world"_s, 6, 5, u"°°°there"_s, u"hello there"_s, 6, 0},
    {"line ends count as CR LF", u""_s, 0, 0, u"°°°a\r\n"_s + S + u"b"_s + E, u"a\r\nb"_s, 3, 1},
    {"bare LF line ends become CR LF before counting",
     u""_s,
     0,
     0,
     u"°°°a\n"_s + S + u"b"_s + E,
     u"a\r\nb"_s,
     3,
     1},
    {"only the first separator splits the tag", u""_s, 0, 0, u"d°°°x°°°y"_s, u"x°°°y"_s, 0, 0},
    {"an empty snippet writes nothing", u"ab"_s, 1, 0, u"d°°°"_s, u"ab"_s, 1, 0},
};

// Adds nothing to the base class; it only ties the parameter type to the suite name.
class InsertSnippetTest : public testing::TestWithParam<Case>
{
};

TEST_P(InsertSnippetTest, writesAndSelects)
{
    const Case &c = GetParam();
    StringBuffer buffer(c.text);
    // The start is set before the length, which is counted from it.
    buffer.setSelStart(c.selStart);
    buffer.setSelLength(c.selLength);
    InsertSnippet(buffer, c.tag);
    // All three checks are non-fatal, so a wrong text does not hide a wrong selection.
    EXPECT_EQ(buffer.text(), c.expectedText);
    EXPECT_EQ(buffer.selStart(), c.expectedStart);
    EXPECT_EQ(buffer.selLength(), c.expectedLength);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         InsertSnippetTest,
                         testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) {
                             return testName(info.param.name);
                         });

// A tag without a separator is all description, which matches InsertSnippet writing nothing for
// such a tag. A tag that starts with the separator has an empty description.
TEST(SnippetTag, descriptionIsThePartBeforeTheFirstSeparator)
{
    EXPECT_EQ(Snippet::makeTag(u"Дверь"_s, u"btn x"_s), u"Дверь°°°btn x"_s);
    EXPECT_EQ(Snippet::description(u"Дверь°°°btn°°°x"_s), u"Дверь"_s);
    EXPECT_EQ(Snippet::description(u"°°°x"_s), QString());
    EXPECT_EQ(Snippet::description(u"no separator"_s), u"no separator"_s);
}

} // namespace
