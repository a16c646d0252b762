// The "Текст" menu's commands over the string buffer: prompts, the remembered
// prefix and width, and what stays selected.
#include "PrintQString.h"
#include "ScriptedDialogs.h"
#include "core/StringBuffer.h"
#include "texttools/TextTools.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Titles are compared character for character, including the double blank before the last letter.
const QString AddTitle = u"К О М М Е Н Т И Р О В А Н И  Е"_s;
const QString RemoveTitle = u"Р А С К О М М Е Н Т И Р О В А Н И  Е"_s;

// Runs TextTools directly on a StringBuffer with scripted prompt answers, without a window. A test
// selects text, queues an answer where a prompt will come, calls a command, then reads the buffer,
// the selection and the remembered values. `textLen` and `txtRem` belong to the fixture but are
// changed by the commands, so a test can both set them beforehand and see what was stored. The
// buffer's change count shows whether a command wrote at all, which equal text alone would not.
class TextToolsTest : public ::testing::Test
{
protected:
    // Puts `text` in the buffer and selects `length` characters from `start`.
    void select(const QString &text, int start, int length)
    {
        // setText() counts as one change, which the change counts below include. The start goes
        // before the length because setting it drops the selection.
        buffer.setText(text);
        buffer.setSelStart(start);
        buffer.setSelLength(length);
    }
    void expectSelected(const QString &text) { EXPECT_EQ(buffer.selText(), text); }

    StringBuffer buffer;
    ScriptedDialogs dialogs;
    int textLen = 78;
    QString txtRem = u"pln "_s;
    // Has to stay the last member: members are initialised in order of declaration, and this one
    // is built from the four above.
    TextTools tools{buffer, dialogs, textLen, txtRem};
};

} // namespace

TEST_F(TextToolsTest, CommentAndUncommentLeaveNothingSelected)
{
    // From the start of the first line to the start of the third: the third
    // line is not taken in.
    select(u"one\r\ntwo\r\nthree"_s, 0, 10);
    tools.comment();
    EXPECT_EQ(buffer.text(), u";one\r\n;two\r\nthree"_s);
    // The caret lands at the end of the last commented line: ";one", CR LF and ";two" make 10
    // characters.
    EXPECT_EQ(buffer.selStart(), 10);
    EXPECT_EQ(buffer.selLength(), 0);

    // The range covers the last three lines. The first loses its blanks and ";", the second just
    // one of its two ";", and the third stays whole because a tab is no blank.
    select(u"x\r\n  ;a\r\n;;b\r\n\t;c"_s, 3, 14);
    tools.uncomment();
    EXPECT_EQ(buffer.text(), u"x\r\na\r\n;b\r\n\t;c"_s);
    EXPECT_EQ(buffer.selLength(), 0);
    EXPECT_EQ(buffer.changeCount(), 4); // two setText, one write each

    // Nothing selected: the caret's line, wherever the caret stands in it.
    select(u"x\r\nabc\r\n\r\ny"_s, 4, 0);
    tools.comment();
    EXPECT_EQ(buffer.text(), u"x\r\n;abc\r\n\r\ny"_s);
    // 7 is the end of ";abc". The caret is still on that line, so uncomment() can follow without a
    // new selection.
    EXPECT_EQ(buffer.selStart(), 7);
    tools.uncomment();
    EXPECT_EQ(buffer.text(), u"x\r\nabc\r\n\r\ny"_s);
    // Four so far, plus one setText and one write each for comment() and uncomment().
    EXPECT_EQ(buffer.changeCount(), 7);
    // A selection of just the line break behind a line ends on that line.
    select(u"x\r\nabc\r\n\r\ny"_s, 6, 2);
    tools.comment();
    EXPECT_EQ(buffer.text(), u"x\r\n;abc\r\n\r\ny"_s);
    // An empty line stays as it is.
    buffer.setSelStart(9);
    tools.comment();
    tools.uncomment();
    // Seven before, plus the setText and the one comment() above. The two calls on the empty line
    // add nothing.
    EXPECT_EQ(buffer.changeCount(), 9);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(TextToolsTest, PrefixPromptsRememberTheAnswerAndSelectTheBlock)
{
    select(u"Темно.\r\nТихо."_s, 0, 13);
    dialogs.answerInput(u"p "_s);
    tools.addPrefix();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(dialogs.asked[0].text,
              u"Чем будем комментировать? Введенное будет добавлено перед выделенным текстом. "
              "Не забудьте добавить пробел, например: \"pln \"."_s);
    EXPECT_EQ(dialogs.asked[0].title, AddTitle);
    EXPECT_EQ(dialogs.asked[0].defaultAnswer, u"pln "_s);
    EXPECT_EQ(txtRem, u"p "_s);
    EXPECT_EQ(buffer.text(), u"p Темно.\r\np Тихо."_s);
    expectSelected(buffer.text()); // so the prefix can be taken off at once

    // No new select() here: removal works on the block that addPrefix() left selected.
    dialogs.answerInput(u"p "_s);
    tools.removePrefix();
    EXPECT_EQ(dialogs.asked[1].text,
              u"Введите от чего будем избавляться в начале каждой строки выделенного текста?"_s);
    EXPECT_EQ(dialogs.asked[1].title, RemoveTitle);
    // The default is now the answer to the other prompt, since both read and write `txtRem`.
    EXPECT_EQ(dialogs.asked[1].defaultAnswer, u"p "_s);
    EXPECT_EQ(buffer.text(), u"Темно.\r\nТихо."_s);
    expectSelected(buffer.text());
    EXPECT_TRUE(buffer.hasFocus());
    EXPECT_TRUE(dialogs.unexpected.isEmpty());
}

TEST_F(TextToolsTest, CancelledOrEmptyPromptChangesNothingButIsRemembered)
{
    select(u"abc\r\n"_s, 0, 3);
    dialogs.answerInput(std::nullopt);
    tools.addPrefix();
    EXPECT_EQ(txtRem, QString());
    EXPECT_EQ(buffer.text(), u"abc\r\n"_s);
    // The one change is the setText in select(). A cancelled prompt gives an empty prefix, and
    // then the buffer is not written at all.
    EXPECT_EQ(buffer.changeCount(), 1);

    dialogs.answerInput(u"x"_s);
    // 5 is the end of the text, behind the last CR LF. The answer is stored before it turns out
    // that there is no line to work on.
    buffer.setSelStart(5); // an empty line: the prompt still comes and is kept
    tools.removePrefix();
    EXPECT_EQ(dialogs.asked[1].defaultAnswer, QString());
    EXPECT_EQ(txtRem, u"x"_s);
    EXPECT_EQ(buffer.changeCount(), 1);
}

TEST_F(TextToolsTest, WidthPromptSetsTheWidth)
{
    dialogs.answerInput(u"20"_s);
    tools.askWidth();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].title, u"Н А С Т Р О Й К А  Ф О Р М А Т И Р О В А Н И Я"_s);
    EXPECT_EQ(dialogs.asked[0].defaultAnswer, u"78"_s);
    const QStringList prompt = dialogs.asked[0].text.split(u"\r\n"_s);
    ASSERT_EQ(prompt.size(), 5);
    EXPECT_EQ(prompt[0],
              u"Введите количество символов, нужных для строки форматируемого текста(78 по "
              "умолчанию):"_s);
    EXPECT_EQ(prompt[1], u"Примечания: "_s);
    EXPECT_TRUE(prompt[2].startsWith(u"1) Форматирование текста предназначено скорее для "
                                     "urq_dos, нежели для URQ для Windows. Кроме"_s));
    EXPECT_TRUE(prompt[2].endsWith(u"(fixedsys, courier. courier new) вы сможете увидеть-таки "
                                   "результат во всей красе. "_s));
    EXPECT_EQ(prompt[3], u"2) Кстати, 78 - это ширина \"экрана\" URQ_dos."_s);
    EXPECT_EQ(prompt[4], u"3)\"Pln\" придется ставить ручками при помощи \"комментирования\". "_s);
    EXPECT_EQ(textLen, 20);

    // Text that is no number gives 78 rather than the previous width of 20. A negative number is
    // kept, 100000 is cut to 32767, and 0 is stored as 0, to be replaced only when formatting
    // runs.
    for (const auto &[answer, width] : {std::pair<std::optional<QString>, int>{u"abc"_s, 78},
                                        {std::nullopt, 78},
                                        {u"-5"_s, -5},
                                        {u"100000"_s, 32767},
                                        {u"0"_s, 0}}) {
        dialogs.answerInput(answer);
        tools.askWidth();
        EXPECT_EQ(textLen, width);
    }
    // The last prompt was raised before its answer 0 was stored, so its default is the width from
    // the round before.
    EXPECT_EQ(dialogs.asked.last().defaultAnswer, u"32767"_s);
    EXPECT_EQ(buffer.changeCount(), 0);
}

TEST_F(TextToolsTest, FormatSelectionWrapsEveryLineAndSelectsTheResult)
{
    textLen = 0; // the width 0 stands for 78
    // 74 + 1 + 25 = 100 characters, too long for 78, so the line breaks at its blank, which
    // disappears. Right-aligned, the pieces get 78 - 74 = 4 and 78 - 25 = 53 blanks, and "short"
    // gets 78 - 5 = 73.
    const QString line = QString(74, u'x') + u" "_s + QString(25, u'y');
    select(u"before\r\n"_s + line + u"\r\nshort\r\nafter"_s, 8, int(line.size()) + 7);
    tools.FormatSelection(Ravnenie::Right);
    EXPECT_EQ(textLen, 78);
    const QString result = QString(4, u' ') + QString(74, u'x') + u"\r\n"_s + QString(53, u' ')
                           + QString(25, u'y') + u"\r\n"_s + QString(73, u' ') + u"short"_s;
    EXPECT_EQ(buffer.text(), u"before\r\n"_s + result + u"\r\nafter"_s);
    EXPECT_EQ(buffer.selStart(), 8);
    expectSelected(result);

    // A selection ending at the start of a line ends on the line before.
    select(u"ab\r\ncd"_s, 0, 4);
    textLen = 6;
    tools.FormatSelection(Ravnenie::Center);
    EXPECT_EQ(buffer.text(), u"  ab\r\ncd"_s);
    expectSelected(u"  ab"_s);

    // With a negative width nothing is wrapped or stretched, but the block is still left selected.
    textLen = -5;
    select(u"a b c d e f g h"_s, 0, 15);
    tools.FormatSelection(Ravnenie::Justify);
    EXPECT_EQ(buffer.text(), u"a b c d e f g h"_s);
    expectSelected(buffer.text());

    // Nothing selected: the caret's line; an empty line stays empty.
    textLen = 9;
    select(u"ab\r\ncd\r\n"_s, 5, 0);
    tools.FormatSelection(Ravnenie::Center);
    EXPECT_EQ(buffer.text(), u"ab\r\n    cd\r\n"_s);
    expectSelected(u"    cd"_s);
    const int writes = buffer.changeCount();
    // The caret now stands on the empty line behind the last CR LF. Padding it to the width would
    // add blanks, so the unchanged count shows that it is skipped.
    buffer.setSelStart(buffer.length());
    tools.FormatSelection(Ravnenie::Right);
    EXPECT_EQ(buffer.changeCount(), writes);
}

TEST_F(TextToolsTest, CaseAndScramblesLeaveTheResultSelectedForChaining)
{
    // The 12 characters run from the first "Ё" to the "а" before " y". The calls below never
    // select again: each relies on the selection left by the one before.
    select(u"x Ёжик\r\nи Ёлка y"_s, 2, 12);
    tools.upperCase();
    EXPECT_EQ(buffer.text(), u"x ЁЖИК\r\nИ ЁЛКА y"_s);
    expectSelected(u"ЁЖИК\r\nИ ЁЛКА"_s);
    tools.lowerCase();
    expectSelected(u"ёжик\r\nи ёлка"_s);
    tools.mirror();
    expectSelected(u"аклё и\r\nкижё"_s);
    // Mirroring twice restores the text, which works only because CR LF is turned round as one
    // unit.
    tools.mirror();
    expectSelected(u"ёжик\r\nи ёлка"_s);
    tools.anagram();
    QString shuffled = buffer.selText();
    QString original = u"ёжик\r\nи ёлка"_s;
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(shuffled, original);
    // The text before and behind the selection must not be drawn into the shuffle.
    EXPECT_EQ(buffer.selStart(), 2);
    EXPECT_TRUE(buffer.text().startsWith(u"x "_s));
    EXPECT_TRUE(buffer.text().endsWith(u" y"_s));

    const int writes = buffer.changeCount();
    // Setting the start drops the selection. Unlike the line tools, these commands do not fall
    // back to the caret's line, so with nothing selected they write nothing.
    buffer.setSelStart(0);
    tools.upperCase();
    tools.lowerCase();
    tools.anagram();
    tools.mirror();
    EXPECT_EQ(buffer.changeCount(), writes);
}
