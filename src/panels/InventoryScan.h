#pragma once

#include "panels/LabelScan.h"

#include <QStringList>
#include <QStringView>

// Inventory items of a quest: the names that its "inv+ " commands give, once
// each, in Russian alphabetical order. Widget-free.

// One slot for every line that, without the spaces at its ends, holds "inv+ "
// (any case, anywhere in the line), in text order. Only the first "inv+ " of a
// line counts: the slot holds what follows it, cut before an "&", then, when a
// comma remains, only what follows the first comma (a count such as "3, меч"),
// without the spaces at its ends. A slot may be empty.
QStringList inventorySlots(QStringView text);
QStringList inventorySlots(const LineWalk &lines);

// Empties every slot that equals an earlier one once both are in lower case, so
// that of items differing only in letter case the first keeps its spelling.
void ClearDoubleItems(QStringList &slots);

// Sorts items alphabetically for Russian, ignoring letter case; items that
// compare equal keep their order.
void sortInventoryItems(QStringList &items);

// The inventory panel's list: the non-empty slots without doubles, sorted.
QStringList inventoryItems(QStringView text);
QStringList inventoryItems(const LineWalk &lines);

// Where the jump to an item's use location puts the selection. `useLabel` is
// the label line looked for (":Use_" + item): its first occurrence followed by
// CR after the selection start, else the first in the text. From the start of
// what was found (or the unchanged selection start when nothing was) the
// selection runs through the next "end" anywhere in the text; without one it
// is the found label line, or the selection as it was.
TextSpan useLocationSelection(QStringView text, TextSpan selection, QStringView useLabel);
