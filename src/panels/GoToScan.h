#pragma once

#include "core/Text.h"

#include <QStringList>
#include <QStringView>

#include <optional>

// What "Перейти к строке..." and "Перейти к метке..." look up. Widget-free.

// The offset where the 1-based line `line` starts (a line break counting as CR
// and LF); nothing when the text has fewer lines or `line` is below 1.
std::optional<int> lineStartOffset(const LineWalk &lines, int line);

// How many lines the text has (an empty text has one).
int lineCount(const LineWalk &lines);

// The label entries (":name") whose name holds `typed` anywhere, ignoring letter
// case, in their order; every entry when `typed` is empty or only spaces.
QStringList labelsContaining(const QStringList &entries, QStringView typed);
