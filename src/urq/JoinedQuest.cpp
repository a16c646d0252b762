#include "urq/JoinedQuest.h"

#include <algorithm>

void JoinedQuest::append(const QString &file, QStringView text)
{
    Part part;
    part.file = file;
    part.firstLine = m_parts.isEmpty() ? 1 : m_parts.last().firstLine + m_parts.last().lineCount;
    if (!m_text.isEmpty() && !m_text.endsWith(QLatin1String("\r\n")))
        m_text += QLatin1String("\r\n");
    m_text += text;
    // An empty file gives no line (counting in an empty view gives no count).
    if (!text.isEmpty()) {
        part.lineCount = int(text.count(QLatin1String("\r\n")));
        if (!text.endsWith(QLatin1String("\r\n")))
            ++part.lineCount;
    }
    m_parts.append(part);
}

void JoinedQuest::append(const QString &file, const QString &text)
{
    const bool first = m_parts.isEmpty();
    append(file, QStringView(text));
    if (first)
        m_text = text;
}

JoinedQuest::Place JoinedQuest::place(int line) const
{
    if (m_parts.isEmpty())
        return Place{QString(), line};
    // The last part that starts at or before the line.
    const auto after = std::upper_bound(
        m_parts.begin(), m_parts.end(), line, [](int l, const Part &p) { return l < p.firstLine; });
    const Part &part = after == m_parts.begin() ? m_parts.first() : *(after - 1);
    return Place{part.file, std::max(1, line - part.firstLine + 1)};
}

QString JoinedQuest::where(int line) const
{
    const Place p = place(line);
    return QStringLiteral("%1:%2").arg(p.file).arg(p.line);
}

int JoinedQuest::joinedLine(const QString &file, int line) const
{
    for (const Part &part : m_parts) {
        if (part.file == file)
            return part.firstLine + line - 1;
    }
    return 0;
}
