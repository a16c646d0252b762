#pragma once

#include <QStringView>

// Walks the lines of a quest text, split at every CR LF (a lone CR or LF is
// text). Calls `visit(line, offset)` for each line in order, `offset` being where
// the line starts in `text`; the last line is whatever follows the last CR LF.
// Stops early when `visit` returns true, and then returns true itself.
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

// How many spaces (U+0020 only; a tab is text) `line` starts with.
inline qsizetype leadingSpaces(QStringView line)
{
    qsizetype count = 0;
    while (count < line.size() && line[count] == u' ')
        ++count;
    return count;
}
