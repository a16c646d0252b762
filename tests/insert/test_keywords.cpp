// The keyword table: what a click on each entry writes and where the caret
// ends, and the help lines, both chosen by the entry's caption.
#include "PrintQString.h"
#include "TestNames.h"
#include "core/StringBuffer.h"
#include "insert/Keywords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Click = Keywords::Click;

namespace {

// Compares the order as well as the content, so a keyword added or moved in the table has to be
// added or moved here too.
TEST(KeywordTable, holdsTheTwentyNineKeywordsInOrder)
{
    const QStringList expected{
        u":"_s,    u"end"_s,   u"p"_s,       u"pln"_s,     u"btn"_s,    u"inv+"_s,
        u"inv-"_s, u"inv_"_s,  u"invkill"_s, u"perkill"_s, u"if"_s,     u"then"_s,
        u"proc"_s, u"goto"_s,  u"save"_s,    u"input"_s,   u"instr"_s,  u"#$"_s,
        u"#%$"_s,  u"pause"_s, u"music"_s,   u"play"_s,    u"rnd"_s,    u"cls"_s,
        u"&&"_s,   u"and"_s,   u"or"_s,      u"not"_s,     u"count_"_s,
    };
    EXPECT_EQ(Keywords::table(), expected);
}

// A click with the caret at offset 2 of "abcd".
struct ClickCase
{
    const char *caption;
    QString text; // what "abcd" becomes
    int caret;    // where the caret ends
    Click result;
};

// Most commands bring a trailing space and leave the caret behind it: "p" at offset 2 ends at 4.
// Names like "rnd" or "inv_" get no space, and "end" starts a new line first, so its caret is 2 +
// 2 + 3 = 7. The pairs put the caret inside: between "#" and "$" at 3, and between the two spaces
// of "if  then " at 5. ":" and "btn" leave the text alone and ask the caller to open an editor.
const ClickCase clickCases[] = {
    {":", u"abcd"_s, 2, Click::OpenLocationEditor},
    {"btn", u"abcd"_s, 2, Click::OpenLinkEditor},
    {"p", u"abp cd"_s, 4, Click::Written},
    {"pln", u"abpln cd"_s, 6, Click::Written},
    {"inv-", u"abinv- cd"_s, 7, Click::Written},
    {"instr", u"abinstr cd"_s, 8, Click::Written},
    {"pause", u"abpause cd"_s, 8, Click::Written},
    {"input", u"abinput cd"_s, 8, Click::Written},
    {"then", u"abthen cd"_s, 7, Click::Written},
    {"proc", u"abproc cd"_s, 7, Click::Written},
    {"goto", u"abgoto cd"_s, 7, Click::Written},
    {"save", u"absave cd"_s, 7, Click::Written},
    {"music", u"abmusic cd"_s, 8, Click::Written},
    {"play", u"abplay cd"_s, 7, Click::Written},
    {"and", u"aband cd"_s, 6, Click::Written},
    {"not", u"abnot cd"_s, 6, Click::Written},
    {"or", u"abor cd"_s, 5, Click::Written},
    {"inv+", u"abinv+ cd"_s, 7, Click::InventoryWritten},
    {"inv_", u"abinv_cd"_s, 6, Click::Written},
    {"rnd", u"abrndcd"_s, 5, Click::Written},
    {"invkill", u"abinvkillcd"_s, 9, Click::Written},
    {"perkill", u"abperkillcd"_s, 9, Click::Written},
    {"cls", u"abclscd"_s, 5, Click::Written},
    {"count_", u"abcount_cd"_s, 8, Click::Written},
    {"end", u"ab\r\nendcd"_s, 7, Click::Written},
    {"#$", u"ab#$cd"_s, 3, Click::Written},
    {"#%$", u"ab#%$cd"_s, 4, Click::Written},
    {"if", u"abif  then cd"_s, 5, Click::Written},
    {"&&", u"ab& cd"_s, 4, Click::Written},
    {"unknown", u"abcd"_s, 2, Click::Nothing},
};

// The fixture holds no state of its own; each case builds a fresh buffer in the test body.
class KeywordClick : public testing::TestWithParam<ClickCase>
{
};

TEST_P(KeywordClick, writesAtTheCaret)
{
    const ClickCase &c = GetParam();
    StringBuffer buffer(u"abcd"_s);
    buffer.setSelStart(2);
    // The tag is empty, so the caption alone decides what is written.
    EXPECT_EQ(Keywords::click(buffer, QString::fromUtf8(c.caption), QString()), c.result);
    EXPECT_EQ(buffer.text(), c.text);
    EXPECT_EQ(buffer.selStart(), c.caret);
    // Nothing stays selected, so the next key typed cannot replace what was just written.
    EXPECT_EQ(buffer.selLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(Captions,
                         KeywordClick,
                         testing::ValuesIn(clickCases),
                         [](const testing::TestParamInfo<ClickCase> &info) {
                             // The index keeps the names unique, as GoogleTest demands: "inv+",
                             // "inv-" and "inv_" all become "inv_", and "#$" and "&&" both become
                             // "__".
                             return testName(info.param.caption) + "_" + std::to_string(info.index);
                         });

// Ties the table to the click handling: a keyword listed without an action would return Nothing
// and fail here, even if no case above covers it.
TEST(KeywordClick, everyKeywordOfTheTableHasItsAction)
{
    for (const QString &keyword : Keywords::table()) {
        StringBuffer buffer;
        EXPECT_NE(Keywords::click(buffer, keyword, QString()), Click::Nothing)
            << keyword.toStdString();
    }
}

TEST(KeywordClick, ifAtOffsetTenLeavesTheCaretBetweenIfAndThen)
{
    StringBuffer buffer(u"0123456789"_s);
    buffer.setSelStart(10);
    Keywords::click(buffer, u"if"_s, QString());
    // The text written is 2 + 2 + 4 + 1 = 9 characters long. The caret goes behind "if " and its
    // first space, at 10 + 3 = 13, where the condition belongs.
    EXPECT_EQ(buffer.textRange(10, 9), u"if  then "_s);
    EXPECT_EQ(buffer.selStart(), 13);
}

TEST(KeywordClick, replacesTheSelection)
{
    StringBuffer buffer(u"abcdef"_s);
    // Offset 1 and length 3 select "bcd". The word and its space take that place, and the caret
    // ends at 1 + 4 = 5.
    buffer.setSelStart(1);
    buffer.setSelLength(3);
    Keywords::click(buffer, u"pln"_s, QString());
    EXPECT_EQ(buffer.text(), u"apln ef"_s);
    EXPECT_EQ(buffer.selStart(), 5);
}

TEST(KeywordClick, templateEntriesWorkByCaptionThenByTag)
{
    // A template entry captioned like a keyword is that keyword; its snippet is never used.
    StringBuffer buffer;
    EXPECT_EQ(Keywords::click(buffer, u"p"_s, u"Описание°°°snippet"_s), Click::Written);
    EXPECT_EQ(buffer.text(), u"p "_s);

    buffer.setText(QString());
    // The caption is no keyword, so the tag decides: the part after "°°°" is the snippet to write,
    // the part before it a description.
    EXPECT_EQ(Keywords::click(buffer, u":door"_s, u"Дверь°°°btn door, Открыть"_s), Click::Written);
    EXPECT_EQ(buffer.text(), u"btn door, Открыть"_s);
    // After a snippet the caret stays where the insertion began, unlike after a keyword.
    EXPECT_EQ(buffer.selStart(), 0);

    buffer.setText(u"x"_s);
    // Without the separator there is no snippet, so neither this tag nor an empty one changes the
    // text.
    EXPECT_EQ(Keywords::click(buffer, u":door"_s, u"no separator"_s), Click::Nothing);
    EXPECT_EQ(Keywords::click(buffer, u":door"_s, QString()), Click::Nothing);
    EXPECT_EQ(buffer.text(), u"x"_s);
}

TEST(KeywordHelp, chosenByCaptionElseTheDescription)
{
    EXPECT_EQ(Keywords::helpText(u":"_s, QString()), u":<Название метки>"_s);
    // "if" and "then" share one help line, as they are two halves of one command.
    EXPECT_EQ(Keywords::helpText(u"if"_s, QString()), Keywords::helpText(u"then"_s, QString()));
    EXPECT_TRUE(Keywords::helpText(u"if"_s, QString()).startsWith(u"if <условие> then"_s));
    EXPECT_EQ(Keywords::helpText(u"instr"_s, QString()),
              u"InStr <имя переменной>=<строковое выражение> - объявить строковую переменную "_s);
    EXPECT_EQ(Keywords::helpText(u"&&"_s, QString()),
              u"<команда> && <команда> (\"объединение\" команд)"_s);
    // The caption wins over the tag here as well: the description is passed over for a keyword.
    EXPECT_EQ(Keywords::helpText(u"p"_s, u"Описание°°°x"_s),
              u"P <текст> (напечатать <текст> в окне информации)"_s);
    // For any other caption the help is the part of the tag before "°°°".
    EXPECT_EQ(Keywords::helpText(u":door"_s, u"Дверь°°°btn door"_s), u"Дверь"_s);
    // With an empty tag there is no description to fall back on, so a keyword without a help line
    // of its own would show up here as empty.
    for (const QString &keyword : Keywords::table())
        EXPECT_FALSE(Keywords::helpText(keyword, QString()).isEmpty()) << keyword.toStdString();
}

} // namespace
