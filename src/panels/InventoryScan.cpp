/*
 * Extracts item names from the "inv+ " commands of a text and finds the place where an item is
 * used. inventoryItems() chains the steps: one slot for each giving line, later doubles emptied,
 * empty slots dropped, the rest sorted. The QStringView overloads only turn the text into a line
 * walk and pass it on.
 */
#include "panels/InventoryScan.h"

#include "core/Text.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

QStringList inventorySlots(QStringView text)
{
    return inventorySlots(linesOf(text));
}

QStringList inventorySlots(const LineWalk &lines)
{
    static constexpr QStringView kCommand = u"inv+ ";
    static constexpr QStringView kElse = u" else ";
    QStringList slots;
    lines([&slots](QStringView line) {
        const QStringView trimmed = withoutSpaces(line);
        const int at = findNoCase(trimmed, kCommand);
        if (at < 0)
            return;
        // The name ends before the next command: one chained with "&", or the
        // other branch of an "if" (an "else" with a space on each side, as the
        // player reads it; the space of "inv+ " counts).
        QStringView rest = trimmed.sliced(at + kCommand.size() - 1);
        qsizetype end = rest.indexOf(u'&');
        // The space kept at the front of `rest` lets an "else" directly after the command match:
        // "inv+ else x" leaves " else x", found at 0, and gives an empty slot.
        if (const qsizetype otherwise = rest.indexOf(kElse); otherwise >= 0)
            end = end < 0 ? otherwise : std::min(end, otherwise);
        if (end >= 0)
            rest = rest.first(end);
        // From "inv+ 3, меч & goto 5" the cut leaves " 3, меч ", trimmed to "3, меч"; the part
        // after the comma gives "меч".
        QString item = trimSpaces(rest);
        if (const qsizetype comma = item.indexOf(u','); comma >= 0)
            item = trimSpaces(QStringView(item).sliced(comma + 1));
        slots.append(item);
    });
    return slots;
}

void ClearDoubleItems(QStringList &slots)
{
    QSet<QString> seen;
    seen.reserve(slots.size());
    for (QString &slot : slots) {
        if (slot.isEmpty())
            continue;
        // The lower-case key serves only for comparing: after "Меч", a later "меч" is emptied and
        // "Меч" stays as written.
        const QString key = slot.toLower();
        if (seen.contains(key))
            slot.clear();
        else
            seen.insert(key);
    }
}

void sortInventoryItems(QStringList &items)
{
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
}

QStringList inventoryItems(QStringView text)
{
    return inventoryItems(linesOf(text));
}

QStringList inventoryItems(const LineWalk &lines)
{
    QStringList slots = inventorySlots(lines);
    ClearDoubleItems(slots);
    // A null QString equals an empty one, so this removes both the doubles just cleared and the
    // slots that had no name.
    slots.removeAll(QString());
    sortInventoryItems(slots);
    return slots;
}

TextSpan useLocationSelection(QStringView text, TextSpan selection, QStringView useLabel)
{
    // The CR makes the label end there, so ":Use_меч" does not match the line ":Use_меч2".
    const QString wanted = useLabel.toString() + u'\r';
    // Starting one character further on makes a repeated jump leave the label it stands on for the
    // next one; after the last, the search starts again from the top.
    int found = findNoCase(text, wanted, selection.start + 1);
    if (found < 0)
        found = findNoCase(text, wanted, 0);
    TextSpan result = selection;
    if (found >= 0)
        result = {found, int(wanted.size())};
    if (const int end = findNoCase(text, u"end", result.start); end >= 0)
        result.length = end + 3 - result.start;
    return result;
}
