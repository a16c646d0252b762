/*
 * Applies the text functions to the editor's selection. The line commands first let selectLines
 * settle the range, then rewriteSelection reads it, passes it through a function and writes the
 * result back; the case and scramble commands take the selection as it is. The width and the
 * prefix last entered live in variables of the caller, so changes made here show there too.
 */
#include "texttools/TextTools.h"

#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "texttools/CaseScrambles.h"
#include "texttools/LinePrefixes.h"

using namespace Qt::StringLiterals;

// Keeps references to all four arguments, so they must outlive this object.
TextTools::TextTools(EditorBuffer &buffer, Dialogs &dialogs, int &textLen, QString &txtRem)
    : m_buffer(buffer)
    , m_dialogs(dialogs)
    , m_textLen(textLen)
    , m_txtRem(txtRem)
    , m_random(QRandomGenerator::securelySeeded())
{}

// Returns false without calling rewrite when nothing is selected.
bool TextTools::rewriteSelection(const std::function<QString(const QString &)> &rewrite,
                                 bool selectResult)
{
    const QString selected = m_buffer.selText();
    if (selected.isEmpty())
        return false;
    const int start = m_buffer.selStart();
    m_buffer.setSelText(rewrite(selected));
    if (selectResult) {
        // The caret now stands behind the new text, so its distance from start is the new length:
        // 5 characters at 10 that grow by 4 leave it at 19, and 9 are selected.
        const int end = m_buffer.selStart();
        m_buffer.setSelStart(start);
        m_buffer.setSelLength(end - start);
    }
    return true;
}

// An existing selection is not widened to whole lines; it only loses a CR LF at its end. In
// "ab\r\ncd" a selection of 0 to 4 shrinks to "ab". If nothing is left, or nothing was selected,
// the caret's line is taken.
void TextTools::selectLines()
{
    const int start = m_buffer.selStart();
    const int length = m_buffer.selLength();
    if (length > 0) {
        // Dragged to the start of the next line: that line is not taken in.
        const int beforeEnd = start + length - 2;
        if (length >= 2 && m_buffer.validOffset(beforeEnd) == beforeEnd
            && m_buffer.textRange(beforeEnd, 2) == u"\r\n"_s)
            m_buffer.setSelLength(length - 2);
        if (m_buffer.selLength() > 0)
            return;
    }
    const QString text = m_buffer.text();
    const int caret = m_buffer.selStart();
    // At caret 0 the search would start from -1, which Qt counts from the end of the text.
    // Otherwise a missing line break gives -1 + 1 = 0. In "ab\r\ncd" with the caret at 5 the line
    // runs from 4 to 6.
    const qsizetype lineStart = caret == 0 ? 0 : text.lastIndexOf(u'\n', caret - 1) + 1;
    qsizetype lineEnd = text.indexOf(u"\r\n"_s, caret);
    if (lineEnd < 0)
        lineEnd = text.size();
    m_buffer.setSelStart(int(lineStart));
    m_buffer.setSelLength(int(lineEnd - lineStart));
}

QString TextTools::askPrefix(const QString &prompt, const QString &title)
{
    // No answer counts as an empty one and also replaces the remembered prefix, so the next prompt
    // starts blank.
    m_txtRem = m_dialogs.input(prompt, title, m_txtRem).value_or(QString());
    return m_txtRem;
}

void TextTools::comment()
{
    selectLines();
    rewriteSelection(commentLines, false);
}

void TextTools::uncomment()
{
    selectLines();
    rewriteSelection(uncommentLines, false);
}

void TextTools::addPrefix()
{
    const QString prefix = askPrefix(
        u"Чем будем комментировать? Введенное будет добавлено перед выделенным текстом. "
        "Не забудьте добавить пробел, например: \"pln \"."_s,
        u"К О М М Е Н Т И Р О В А Н И  Е"_s);
    // Leaving before selectLines keeps the user's selection unchanged.
    if (prefix.isEmpty())
        return;
    selectLines();
    rewriteSelection([&prefix](const QString &text) { return addLinePrefix(text, prefix); });
}

void TextTools::removePrefix()
{
    const QString prefix
        = askPrefix(u"Введите от чего будем избавляться в начале каждой строки выделенного "
                    "текста?"_s,
                    u"Р А С К О М М Е Н Т И Р О В А Н И  Е"_s);
    if (prefix.isEmpty())
        return;
    selectLines();
    if (rewriteSelection([&prefix](const QString &text) { return removeLinePrefix(text, prefix); }))
        m_buffer.setFocus();
}

void TextTools::askWidth()
{
    const QStringList prompt = {
        u"Введите количество символов, нужных для строки форматируемого текста(78 по "
        "умолчанию):"_s,
        u"Примечания: "_s,
        u"1) Форматирование текста предназначено скорее для urq_dos, нежели для URQ для "
        "Windows. Кроме того только если вы будете просматривать результат, используя "
        "фиксированые шрифты(fixedsys, courier. courier new) вы сможете увидеть-таки "
        "результат во всей красе. "_s,
        u"2) Кстати, 78 - это ширина \"экрана\" URQ_dos."_s,
        u"3)\"Pln\" придется ставить ручками при помощи \"комментирования\". "_s,
    };
    const QString answer = m_dialogs
                               .input(prompt.join(u"\r\n"_s),
                                      u"Н А С Т Р О Й К А  Ф О Р М А Т И Р О В А Н И Я"_s,
                                      QString::number(m_textLen))
                               .value_or(QString());
    // An answer that yields no width sets the default rather than keeping the previous width.
    m_textLen = widthFromAnswer(answer).value_or(DefaultTextLen);
}

void TextTools::FormatSelection(Ravnenie alignment)
{
    // Zero stands for a width not set yet; the default is stored, so askWidth offers it next time.
    if (m_textLen == 0)
        m_textLen = DefaultTextLen;
    selectLines();
    rewriteSelection(
        [this, alignment](const QString &text) { return formatLines(text, m_textLen, alignment); });
}

void TextTools::upperCase()
{
    // The :: is needed because the member function hides the free one of the same name.
    rewriteSelection([](const QString &text) { return ::upperCase(text); });
}

void TextTools::lowerCase()
{
    rewriteSelection([](const QString &text) { return ::lowerCase(text); });
}

void TextTools::anagram()
{
    // The generator lives on between calls, so repeating the command continues its sequence
    // instead of drawing the same numbers again.
    rewriteSelection([this](const QString &text) { return ::anagram(text, m_random); });
}

void TextTools::mirror()
{
    rewriteSelection([](const QString &text) { return ::mirror(text); });
}
