/*
 * Keeps the text with CR LF line ends and the selection as a start and a length in it. Offsets set
 * from outside pass through validOffset(), so neither end of the selection falls between a CR and
 * its LF.
 */
#include "StringBuffer.h"

#include "Text.h"

#include <algorithm>

StringBuffer::StringBuffer(const QString &text)
    : m_text(normalizeLineEnds(text))
{}

int StringBuffer::validOffset(qint64 offset) const
{
    const int at = int(std::clamp<qint64>(offset, 0, m_text.size()));
    // With "a\r\nb", offset 2 is on the LF and gives 1.
    if (at > 0 && at < m_text.size() && m_text.at(at) == u'\n' && m_text.at(at - 1) == u'\r')
        return at - 1;
    return at;
}

void StringBuffer::setText(QString text)
{
    m_text = normalizeLineEnds(text);
    m_selStart = 0;
    m_selLength = 0;
    ++m_changeCount;
}

QString StringBuffer::textRange(int start, int len) const
{
    const int from = validOffset(start);
    const int to = validOffset(qint64(from) + std::max(len, 0));
    return m_text.mid(from, to - from);
}

void StringBuffer::setSelStart(int offset)
{
    m_selStart = validOffset(offset);
    m_selLength = 0;
}

void StringBuffer::setSelLength(int len)
{
    m_selLength = validOffset(qint64(m_selStart) + std::max(len, 0)) - m_selStart;
}

void StringBuffer::setSelText(const QString &text)
{
    const QString inserted = normalizeLineEnds(text);
    // An empty selection makes this a plain insertion.
    m_text.replace(m_selStart, m_selLength, inserted);
    m_selStart += int(inserted.size());
    m_selLength = 0;
    ++m_changeCount;
}
