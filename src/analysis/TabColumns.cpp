#include "analysis/TabColumns.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace TabColumns {

namespace {

struct TableRow
{
    qreal captionWidth = 0;
    int tabs = 0;
};

// A caption, a run of tabs and a value, none of them empty and no tab elsewhere.
std::optional<TableRow> tableRow(QStringView line, const Measure &width)
{
    const qsizetype firstTab = line.indexOf(u'\t');
    if (firstTab <= 0)
        return std::nullopt;
    qsizetype valueAt = firstTab;
    while (valueAt < line.size() && line[valueAt] == u'\t')
        ++valueAt;
    if (valueAt == line.size() || line.indexOf(u'\t', valueAt) >= 0)
        return std::nullopt;
    return TableRow{width(line.first(firstTab)), int(valueAt - firstTab)};
}

QList<TableRow> firstTable(QStringView text, const Measure &width)
{
    QList<TableRow> rows;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (const std::optional<TableRow> row = tableRow(text.sliced(start, end - start), width))
            rows.append(*row);
        else if (!rows.isEmpty())
            break;
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return rows;
}

} // namespace

QList<qreal> alignedTabStops(QStringView text, const Measure &width, qreal preferred)
{
    const QList<TableRow> rows = firstTable(text, width);
    if (rows.size() < 2 || preferred <= 0)
        return {};
    int column = 0; // the stop every value stands at
    for (const TableRow &row : rows)
        column = std::max(column, row.tabs);

    // A row with k tabs has its caption between stops column - k and column - k + 1
    // (stop 0 being the line's start): each tab goes to the next stop beyond
    // where the line has reached. So stop j lies beyond every caption of the
    // rows that start before it and at or before every caption that starts at it.
    constexpr qreal Unbounded = std::numeric_limits<qreal>::max();
    QList<qreal> beyond(column + 1, 0);
    QList<qreal> atMost(column + 1, Unbounded);
    for (const TableRow &row : rows) {
        const int from = column - row.tabs;
        beyond[from + 1] = std::max(beyond[from + 1], row.captionWidth);
        if (from > 0)
            atMost[from] = std::min(atMost[from], row.captionWidth);
    }
    // Some room on either side of a stop, so that a caption drawn a hair wider
    // or narrower than measured changes nothing: an eighth of the grid where
    // the captions leave that much, else a third of the room between them.
    const qreal clearance = preferred / 8;
    QList<qreal> stops;
    qreal previous = 0;
    for (int j = 1; j <= column; ++j) {
        const qreal after = std::max(beyond[j], previous);
        qreal low = after + clearance;
        qreal high = Unbounded;
        if (atMost[j] != Unbounded) {
            if (after >= atMost[j])
                return {};
            const qreal margin = std::min(clearance, (atMost[j] - after) / 3);
            low = after + margin;
            high = atMost[j] - margin;
        }
        stops.append(std::clamp(j * preferred, low, high));
        previous = stops.constLast();
    }
    return stops;
}

} // namespace TabColumns
