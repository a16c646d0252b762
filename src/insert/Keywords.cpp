/*
 * Turns the caption of a toolbar entry into the text a click writes and the help line a hover
 * shows. Captions are compared exactly, letter case included: a click first sorts out the two that
 * write nothing here, then the sets of keywords written by a common rule, then those with a text
 * or caret position of their own. Only a caption that matches none of these falls back to the
 * entry's tag, so a template button captioned like a keyword acts as that keyword. The value a
 * click returns tells the caller what is left to do. The sets and tables are built on first use
 * and only read afterwards.
 */
#include "insert/Keywords.h"

#include "core/EditorBuffer.h"
#include "insert/Snippet.h"

#include <QHash>
#include <QSet>

namespace {

// Keywords written with one blank behind them.
const QSet<QString> &withBlank()
{
    // A set because only membership matters here: the text to write is the caption itself plus the
    // blank, so no second spelling has to be kept in step.
    static const QSet<QString> set{
        QStringLiteral("p"),
        QStringLiteral("pln"),
        QStringLiteral("inv-"),
        QStringLiteral("instr"),
        QStringLiteral("pause"),
        QStringLiteral("input"),
        QStringLiteral("then"),
        QStringLiteral("proc"),
        QStringLiteral("goto"),
        QStringLiteral("save"),
        QStringLiteral("music"),
        QStringLiteral("play"),
        QStringLiteral("and"),
        QStringLiteral("not"),
        QStringLiteral("or"),
    };
    return set;
}

// Keywords written as they are.
const QSet<QString> &alone()
{
    // No blank follows these. For "inv_" that lets the item's name be typed directly against the
    // underscore, as its help line shows it.
    static const QSet<QString> set{
        QStringLiteral("inv_"),
        QStringLiteral("rnd"),
        QStringLiteral("invkill"),
        QStringLiteral("perkill"),
        QStringLiteral("cls"),
        QStringLiteral("count_"),
    };
    return set;
}

// Help lines by exact caption. Each keyword of table() has its line here; a caption without one
// gets the description from its tag instead.
const QHash<QString, QString> &helpTexts()
{
    // Shared by "if" and "then", which explain the same statement. It has to stand before the
    // table, whose initializer copies it.
    static const QString ifThen = QStringLiteral(
        "if <условие> then <комманда>  (<условие> состоит из союзов and or not и простых условий)");
    static const QHash<QString, QString> texts{
        {QStringLiteral(":"), QStringLiteral(":<Название метки>")},
        {QStringLiteral("p"), QStringLiteral("P <текст> (напечатать <текст> в окне информации)")},
        {QStringLiteral("pln"),
         QStringLiteral("PLn <текст> (напечатать <текст> в окне информации и перенести строку)")},
        {QStringLiteral("btn"),
         QStringLiteral("Btn <метка>,<имя> (кнопка <имя>, при нажатии: переход на метку "
                        "<метка>, Cls и Common")},
        {QStringLiteral("end"), QStringLiteral("End (остановка и ожидание нажатия на кнопку)")},
        {QStringLiteral("inv+"),
         QStringLiteral("Inv+ [n,]<предмет> (добавить n <предмет> в инвентарь - 1 по умолчанию)")},
        {QStringLiteral("inv-"),
         QStringLiteral("Inv- [n,]<предмет> (убавить n <предмет> из инвентаря - 1 по умолчанию)")},
        {QStringLiteral("invkill"),
         QStringLiteral("InvKill [предмет] (убавить все <предмет> из инвентаря - весь инветарь "
                        "по умолчанию)")},
        {QStringLiteral("perkill"), QStringLiteral("PerKill (уничтожает все переменные)")},
        {QStringLiteral("if"), ifThen},
        {QStringLiteral("then"), ifThen},
        {QStringLiteral("proc"),
         QStringLiteral("Proc <метка> (переход на метку, после End возврат на ту метку с которой "
                        "сделан переход)")},
        {QStringLiteral("goto"),
         QStringLiteral("Goto <метка> (безусловный переход на метку без чистки \"экрана\")")},
        {QStringLiteral("save"),
         QStringLiteral(
             "Save [метка] (сохранить игру и после загрузки переход на метку, см. Help к URQ)")},
        {QStringLiteral("#$"),
         QStringLiteral("Сочетания \"#<имя числовой переменной>$\" заменяется на их целое "
                        "значение без дробной части.")},
        {QStringLiteral("#%$"),
         QStringLiteral("Сочетание \"#%<имя строковой переменной>$\" заменяется на содержание "
                        "переменной.")},
        {QStringLiteral("music"),
         QStringLiteral(
             "Music <название_мелодии.mid> (проигрывается мелодия из директории квеста)")},
        {QStringLiteral("input"),
         QStringLiteral("Input <название переменной> оператор запроса переменной <имя "
                        "переменной у пользователя>")},
        {QStringLiteral("instr"),
         QStringLiteral(
             "InStr <имя переменной>=<строковое выражение> - объявить строковую переменную ")},
        {QStringLiteral("play"),
         QStringLiteral(
             "Play <название_звука.wav> (проигрывается звуковой файл из директории квеста)")},
        {QStringLiteral("rnd"),
         QStringLiteral("Rnd (случайное число от 0 до 0.99999999999, меняется при каждом вызове)")},
        {QStringLiteral("cls"), QStringLiteral("Cls (очистка кнопок и окна информации)")},
        {QStringLiteral("&&"), QStringLiteral("<команда> && <команда> (\"объединение\" команд)")},
        {QStringLiteral("and"), QStringLiteral("<условие> and <условие> (логическое \"и\")")},
        {QStringLiteral("or"), QStringLiteral("<условие> or <условие> (логическое \"или\")")},
        {QStringLiteral("not"), QStringLiteral("<условие> not <условие> (логическое \"нет\")")},
        {QStringLiteral("inv_"),
         QStringLiteral("Inv_<предмет> (возращает и устанавливает количество предметов "
                        "<предмет> в инвентаре)")},
        {QStringLiteral("pause"),
         QStringLiteral(
             "pause <время> - прекращение выполнения инструкций на <время> в миллисекундах")},
        {QStringLiteral("count_"),
         QStringLiteral("count_ <метка> - переменная содержит количество \"заходов\" на данную "
                        "метку пользователем. (URQ_DOS)")},
    };
    return texts;
}

// Writes `text` over the selection, then puts the caret `back` characters
// before the end of what was written.
void write(EditorBuffer &buffer, const QString &text, int back = 0)
{
    // With nothing selected this is a plain insertion at the caret.
    buffer.setSelText(text);
    // The position is read after writing, when the caret stands behind the new text. "#%$" written
    // at offset 10 leaves it at 13, and `back` = 1 moves it to 12, between "%" and "$".
    if (back > 0)
        buffer.setSelStart(buffer.selStart() - back);
}

} // namespace

// The position in this list is the keyword's index, so a new keyword in the middle shifts those
// behind it. A keyword added here also needs a rule in click() and a line in helpTexts(), or both
// fall through to the entry's tag.
const QStringList &Keywords::table()
{
    static const QStringList keywords{
        QStringLiteral(":"),       QStringLiteral("end"),    QStringLiteral("p"),
        QStringLiteral("pln"),     QStringLiteral("btn"),    QStringLiteral("inv+"),
        QStringLiteral("inv-"),    QStringLiteral("inv_"),   QStringLiteral("invkill"),
        QStringLiteral("perkill"), QStringLiteral("if"),     QStringLiteral("then"),
        QStringLiteral("proc"),    QStringLiteral("goto"),   QStringLiteral("save"),
        QStringLiteral("input"),   QStringLiteral("instr"),  QStringLiteral("#$"),
        QStringLiteral("#%$"),     QStringLiteral("pause"),  QStringLiteral("music"),
        QStringLiteral("play"),    QStringLiteral("rnd"),    QStringLiteral("cls"),
        QStringLiteral("&&"),      QStringLiteral("and"),    QStringLiteral("or"),
        QStringLiteral("not"),     QStringLiteral("count_"),
    };
    return keywords;
}

// The cases exclude each other, as no caption stands in two of them. Those that move the caret
// count back from the end of the text: "if  then " has 9 characters, so going back 6 leaves the
// caret 3 behind the start, after "if ".
Keywords::Click Keywords::click(EditorBuffer &buffer, const QString &caption, const QString &tag)
{
    // Both early returns leave the buffer and its selection untouched; the caller opens the editor
    // that does the writing.
    if (caption == u":")
        return Click::OpenLocationEditor;
    if (caption == u"btn")
        return Click::OpenLinkEditor;
    // Has to come after the two returns above and before the tag is looked at, so that a keyword
    // is written whatever its tag holds.
    if (withBlank().contains(caption)) {
        write(buffer, caption + QLatin1Char(' '));
    } else if (caption == u"inv+") {
        // Kept out of withBlank() although it is written the same way, because its result differs:
        // the caller has to refresh the inventory.
        write(buffer, QStringLiteral("inv+ "));
        return Click::InventoryWritten;
    } else if (alone().contains(caption)) {
        write(buffer, caption);
    } else if (caption == u"end") {
        // The line break comes first, so "end" starts a line of its own even when the caret stands
        // behind other text. At the start of a line this leaves an empty line above it.
        write(buffer, QStringLiteral("\r\nend"));
    } else if (caption == u"#$" || caption == u"#%$") {
        // The caret goes in front of "$", where the variable's name belongs.
        write(buffer, caption, 1);
    } else if (caption == u"if") {
        // The caret goes between "if " and " then ", where the condition belongs.
        write(buffer, QStringLiteral("if  then "), 6);
    } else if (caption == u"&&") {
        // The text differs from the caption: a single ampersand and a blank.
        write(buffer, QStringLiteral("& "));
    } else {
        // InsertSnippet would write nothing for such a tag either; the test is here so that the
        // result says Nothing instead of Written.
        if (!tag.contains(Snippet::Separator))
            return Click::Nothing;
        // Places the caret or selection itself from the snippet's markers, so write() is not used.
        InsertSnippet(buffer, tag);
    }
    return Click::Written;
}

// Looks the caption up before the tag, in line with click(), so the help shown belongs to what a
// click does. A tag without a separator is returned whole.
QString Keywords::helpText(const QString &caption, const QString &tag)
{
    const auto it = helpTexts().constFind(caption);
    if (it != helpTexts().cend())
        return *it;
    return Snippet::description(tag);
}
