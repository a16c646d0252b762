#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Text helpers shared by every subsystem. Case-insensitive matching folds each
// UTF-16 unit on its own (Latin and Cyrillic alike, Ё/ё included), so a match
// always has the length of what was searched for.

// How many times `search` occurs in `text` without overlapping, counted left to
// right and ignoring case, as a decimal string; "-1" for an empty text, "0" for
// an empty search string.
QString CountText(QStringView text, QStringView search);

// Offset of the first case-insensitive occurrence of `what` at or after `from`
// (a negative `from` counts as 0), or -1. An empty `what` is never found.
int findNoCase(QStringView text, QStringView what, int from = 0);
bool containsNoCase(QStringView text, QStringView what);
// `text` with each unit folded as the matching above folds it (the length stays),
// so that two texts match ignoring case exactly when their folds are equal.
QString foldCase(QStringView text);
// True when `text` begins with `prefix`, ignoring case; never for an empty prefix.
bool startsWithNoCase(QStringView text, QStringView prefix);

// Remove U+0020 only (a tab is text) from both ends, the start or the end.
QString trimSpaces(QStringView text);
QString trimLeadingSpaces(QStringView text);
QString trimTrailingSpaces(QStringView text);
// The same, as views into `text`.
QStringView withoutSpaces(QStringView text);
QStringView withoutLeadingSpaces(QStringView text);
QStringView withoutTrailingSpaces(QStringView text);
// How many spaces (U+0020 only) `line` starts with.
inline qsizetype leadingSpaces(QStringView line)
{
    return line.size() - withoutLeadingSpaces(line).size();
}

// Splits at every CR LF; the last piece is whatever follows the last CR LF, so ""
// gives one empty line and "a\r\n" gives "a" and "".
QStringList splitCrLf(QStringView text);

// Walks the lines of `text` as splitCrLf() cuts them (a lone CR or LF is text),
// calling `visit(line, offset)` for each in order, `offset` being where the line
// starts. Stops early when `visit` returns true, and then returns true itself.
template<typename Visit>
bool forEachLine(QStringView text, Visit &&visit)
{
    qsizetype start = 0;
    qsizetype search = 0;
    while (true) {
        const qsizetype lf = text.indexOf(u'\n', search);
        if (lf < 0)
            return visit(text.sliced(start), start);
        if (lf == 0 || text[lf - 1] != u'\r') {
            search = lf + 1;
            continue;
        }
        if (visit(text.sliced(start, lf - 1 - start), start))
            return true;
        start = lf + 1;
        search = start;
    }
}

// A text's lines one after another, each without its line break, as
// forEachLine() cuts them: for scans that look at a line at a time and need
// neither the whole text in one piece nor the lines' offsets.
using LineVisit = std::function<void(QStringView line)>;
using LineWalk = std::function<void(const LineVisit &visit)>;
// The walk over the lines of `text`, which must outlive it.
LineWalk linesOf(QStringView text);

// Where each line of `text` starts (the first at 0), a CR LF, a lone CR and a
// lone LF each ending one: the 1-based line of offset p is the number of
// entries that are not greater than p.
QList<qsizetype> lineStarts(QStringView text);

// Turns CR LF, a bare LF, a bare CR, U+2028 and U+2029 each into one CR LF.
QString normalizeLineEnds(QStringView text);
// The same; gives back `text` itself (shared, not copied) when nothing changes.
QString normalizeLineEnds(const QString &text);

// The same text with each U+2028 line separator turned into U+2029. The editor
// widget keeps U+2028 as a break inside one line, which a quest file cannot hold;
// U+2029 starts a new line there, one line end as normalizeLineEnds() counts it.
QString lineSeparatorsToBreaks(QString text);
