#include "panels/LabelScan.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"

#include <algorithm>

namespace {
// Whether `text` holds nothing but spaces and tabs: what may follow a label's
// name on its line, where a typed line often ends in either.
bool onlyBlanks(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}
} // namespace

bool isLabelLine(QStringView line)
{
    return withoutLeadingSpaces(line).startsWith(u':');
}

QStringList labelEntries(QStringView text)
{
    return labelEntries(linesOf(text));
}

QStringList labelEntries(const LineWalk &lines)
{
    QStringList entries;
    lines([&entries](QStringView line) {
        if (isLabelLine(line))
            entries.append(trimSpaces(line));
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
            || !onlyBlanks(rest.sliced(entry.size())) || !startsWithNoCase(rest, entry))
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

namespace {
// From a chosen entry that `starts` holds for, the next one that it holds for;
// otherwise the first one. Nothing when there is no such entry.
template<typename Starts>
std::optional<int> walkTo(const QStringList &entries, int selected, Starts starts)
{
    const auto firstFrom = [&](qsizetype from) -> std::optional<int> {
        for (qsizetype i = from; i < entries.size(); ++i) {
            if (starts(entries.at(i)))
                return int(i);
        }
        return std::nullopt;
    };
    if (selected >= 0 && selected < entries.size() && starts(entries.at(selected)))
        return firstFrom(selected + 1);
    return firstFrom(0);
}
} // namespace

std::optional<int> labelForKey(const QStringList &entries, int selected, QChar key)
{
    return walkTo(
        entries, selected, [key](const QString &entry) { return entry.indexOf(key) == 1; });
}

std::optional<int> labelForLetter(const QStringList &entries, int selected, QChar letter)
{
    if (!letter.isLetter())
        return std::nullopt;
    const QChar folded = letter.toCaseFolded();
    const auto startsWithLetter = [folded](const QString &entry) {
        return entry.size() > 1 && entry.at(1).toCaseFolded() == folded;
    };
    if (const std::optional<int> next = walkTo(entries, selected, startsWithLetter))
        return next;
    // The last of them stays chosen.
    if (selected >= 0 && selected < entries.size() && startsWithLetter(entries.at(selected)))
        return selected;
    return std::nullopt;
}
