#include "panels/GoToScan.h"

std::optional<int> lineStartOffset(const LineWalk &lines, int line)
{
    if (line < 1)
        return std::nullopt;
    int number = 0;
    int offset = 0;
    std::optional<int> found;
    // The walk cannot be stopped; past the line asked for it only counts.
    lines([&](QStringView text) {
        ++number;
        if (number == line)
            found = offset;
        offset += int(text.size()) + 2;
    });
    return found;
}

int lineCount(const LineWalk &lines)
{
    int count = 0;
    lines([&count](QStringView) { ++count; });
    return std::max(count, 1);
}

QStringList labelsContaining(const QStringList &entries, QStringView typed)
{
    const QStringView wanted = typed.trimmed();
    if (wanted.isEmpty())
        return entries;
    QStringList result;
    for (const QString &entry : entries) {
        const QStringView name = QStringView(entry).sliced(entry.startsWith(u':') ? 1 : 0);
        if (containsNoCase(name, wanted))
            result.append(entry);
    }
    return result;
}
