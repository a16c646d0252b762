#include "core/PlainTextEditBuffer.h"

#include "core/Text.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Widget text, whose block breaks read as U+2029, as buffer text with CR LF.
QString withCrLf(QStringView raw)
{
    QString out(raw.size() + raw.count(QChar::ParagraphSeparator), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const QChar ch : raw) {
        if (ch == QChar::ParagraphSeparator) {
            *dst++ = u'\r';
            *dst++ = u'\n';
        } else {
            *dst++ = ch;
        }
    }
    return out;
}

} // namespace

PlainTextEditBuffer::PlainTextEditBuffer(QPlainTextEdit *edit)
    : m_edit(edit)
{}

QString PlainTextEditBuffer::text() const
{
    // toRawText(), unlike toPlainText(), keeps U+00A0 as it is.
    return withCrLf(m_edit->document()->toRawText());
}

std::function<QString()> PlainTextEditBuffer::deferredText() const
{
    return [raw = m_edit->document()->toRawText()] {
        return withCrLf(raw);
    };
}

void PlainTextEditBuffer::setText(const QString &text)
{
    // The document turns CR LF, a bare LF, a bare CR and U+2029 each into one
    // block break, as the buffer normalizes them, and puts the caret at 0. (It
    // breaks at the non-characters U+FDD0 and U+FDD1 too; no quest file holds them.)
    m_edit->setPlainText(lineSeparatorsToBreaks(text));
}

int PlainTextEditBuffer::length() const
{
    const QTextDocument *doc = m_edit->document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

QString PlainTextEditBuffer::textRange(int start, int len) const
{
    // Both ends map like any offset: one on the LF of a line break moves onto the CR.
    const int first = toWidget(start);
    const int last
        = toWidget(int(std::min<qint64>(qint64(toOffset(first)) + std::max(len, 0), length())));
    if (first >= last)
        return QString();
    // Reads the range only; selectedText() keeps U+00A0 as it is.
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(first);
    cursor.setPosition(last, QTextCursor::KeepAnchor);
    return withCrLf(cursor.selectedText());
}

int PlainTextEditBuffer::selStart() const
{
    return toOffset(m_edit->textCursor().selectionStart());
}

void PlainTextEditBuffer::setSelStart(int offset)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(toWidget(offset));
    m_edit->setTextCursor(cursor);
}

int PlainTextEditBuffer::selLength() const
{
    const QTextCursor cursor = m_edit->textCursor();
    return toOffset(cursor.selectionEnd()) - toOffset(cursor.selectionStart());
}

void PlainTextEditBuffer::setSelLength(int len)
{
    const int start = selStart();
    const qint64 end = std::min<qint64>(qint64(start) + std::max(len, 0), length());
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(toWidget(start));
    cursor.setPosition(toWidget(int(end)), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

void PlainTextEditBuffer::setSelText(const QString &text)
{
    // Line ends in `text` become block breaks as in setText().
    QTextCursor cursor = m_edit->textCursor();
    cursor.insertText(lineSeparatorsToBreaks(text));
    m_edit->setTextCursor(cursor);
}

bool PlainTextEditBuffer::isEnabled() const
{
    return m_edit->isEnabled();
}

void PlainTextEditBuffer::setEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
}

void PlainTextEditBuffer::setFocus()
{
    m_edit->setFocus();
}

void PlainTextEditBuffer::centreCaret()
{
    m_edit->centerCursor();
}

int PlainTextEditBuffer::toWidget(int offset) const
{
    const QTextDocument *doc = m_edit->document();
    offset = std::clamp(offset, 0, length());
    const int number = blockOfOffset(offset);
    const QTextBlock block = doc->findBlockByNumber(number);
    return std::min(offset - number, block.position() + block.length() - 1);
}

int PlainTextEditBuffer::toOffset(int position) const
{
    const QTextDocument *doc = m_edit->document();
    position = std::clamp(position, 0, doc->characterCount() - 1);
    return position + doc->findBlock(position).blockNumber();
}

int PlainTextEditBuffer::blockOfOffset(int offset) const
{
    // The answer b is kept bracketed in [lo, hi]. Probing a guess k looks up the
    // block m holding widget position offset - k: if k <= b then m >= b, and if
    // k > b then m <= b, so m >= k puts b in [k, m] and m < k puts it in
    // [m, k - 1]. The next guess is m itself, each step dividing the distance to
    // b by about the average line length; a probe that does not halve the
    // bracket is followed by one at its middle, which always does, so the worst
    // case is O(log n) lookups of O(log n) each, and usually it takes two or three.
    const QTextDocument *doc = m_edit->document();
    const int lastPosition = doc->characterCount() - 1;
    int lo = 0;
    // Every block before b adds at least one character and one extra for the
    // line break, so b <= offset / 2.
    const int breaks = doc->blockCount() - 1;
    int hi = std::min(breaks, offset / 2);
    // First guess: as many breaks before the offset as the document has on average.
    int k = std::clamp(int(qint64(offset) * breaks / std::max(1, length())), lo, hi);
    bool bisect = false;
    while (lo < hi) {
        const int width = hi - lo;
        if (bisect)
            k = lo + (width + 1) / 2;
        const int m = doc->findBlock(std::clamp(offset - k, 0, lastPosition)).blockNumber();
        if (m >= k) {
            lo = k;
            hi = std::min(hi, m);
            k = hi;
        } else {
            lo = std::max(lo, m);
            hi = k - 1;
            k = lo;
        }
        bisect = !bisect && hi - lo > width / 2;
    }
    return lo;
}
