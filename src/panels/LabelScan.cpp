#include "panels/LabelScan.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"

#include <algorithm>

bool isLabelLine(QStringView line)
{
    return withoutLeadingSpaces(line).startsWith(u':');
}

QStringList labelEntries(QStringView text)
{
    QStringList entries;
    forEachLine(text, [&entries](QStringView line, qsizetype) {
        if (isLabelLine(line))
            entries.append(trimSpaces(line));
        return false;
    });
    return entries;
}

qsizetype labelLineCount(QStringView text)
{
    qsizetype count = 0;
    forEachLine(text, [&count](QStringView line, qsizetype) {
        count += isLabelLine(line);
        return false;
    });
    return count;
}

void sortLabelEntries(QStringList &entries)
{
    // QString's own ordering compares UTF-16 code units, and a stable sort keeps
    // equal entries in their order.
    std::stable_sort(entries.begin(), entries.end());
}

std::optional<TextSpan> labelLocation(QStringView text, QStringView entry)
{
    if (entry.isEmpty())
        return std::nullopt;
    const char32_t firstFolded = QChar::toCaseFolded(char32_t(entry.front().unicode()));
    qsizetype colon = -1;
    forEachLine(text, [&](QStringView line, qsizetype offset) {
        const qsizetype first = leadingSpaces(line);
        const QStringView rest = line.sliced(first);
        if (rest.size() < entry.size()
            || QChar::toCaseFolded(char32_t(rest.front().unicode())) != firstFolded
            || leadingSpaces(rest.sliced(entry.size())) != rest.size() - entry.size()
            || !startsWithNoCase(rest, entry))
            return false;
        colon = offset + first;
        return true;
    });
    if (colon < 0)
        return std::nullopt;
    // The first following line that begins with "end"; its "d" ends the location.
    const int lineEnd = findNoCase(text, u"\nend", int(colon));
    const qsizetype end = lineEnd < 0 ? text.size() : lineEnd + 4;
    return TextSpan{int(colon), int(end - colon)};
}

void ShowLabel(EditorBuffer &buffer, QStringView entry)
{
    ShowLabel(buffer, entry, buffer.text());
}

void ShowLabel(EditorBuffer &buffer, QStringView entry, QStringView text)
{
    const std::optional<TextSpan> location = labelLocation(text, entry);
    if (!location)
        return;
    buffer.setSelStart(location->start);
    buffer.setSelLength(location->length);
}

std::optional<int> labelForKey(const QStringList &entries, int selected, QChar key)
{
    const auto startsWithKey = [key](const QString &entry) {
        return entry.indexOf(key) == 1;
    };
    const auto firstFrom = [&](qsizetype from) -> std::optional<int> {
        for (qsizetype i = from; i < entries.size(); ++i) {
            if (startsWithKey(entries.at(i)))
                return int(i);
        }
        return std::nullopt;
    };
    if (selected >= 0 && selected < entries.size() && startsWithKey(entries.at(selected)))
        return firstFrom(selected + 1);
    return firstFrom(0);
}
