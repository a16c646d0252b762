#pragma once

#include "core/TextSpan.h"

#include <QList>
#include <QString>

class QuestOutline;
class QuestTargets;

// Moving about a quest by its labels: the label a place of the text names
// (its label line or a jump to it), where a label is defined, every jump that
// leads to it, and the quest's locations as the outline lists them. Offsets
// are those of the text the outline was made from. Widget-free.
namespace QuestNavigation {

// The location named at a text offset: on its label line's name or on the
// target of a jump that certainly leads to it (-1: none).
struct LabelAt
{
    int location = -1;
    TextSpan span; // the label's name or the jump's target under the offset
};
LabelAt labelAt(const QuestOutline &outline, int offset);

// A jump to a location: `possible` when the target is computed (`#...$`) and
// only may name the location, or is made of pieces (a drop-down link's action).
struct Reference
{
    TextSpan span;
    bool possible = false;
    bool operator==(const Reference &) const = default;
};
// Every jump that leads to the location, in text order.
QList<Reference> references(const QuestOutline &outline, const QuestTargets &targets, int location);

// A location from its label line to its last line (1-based source lines).
struct Symbol
{
    QString name;   // as written
    TextSpan label; // the colon through the name
    int firstLine = 0;
    int lastLine = 0;
};
// The locations in text order; a label given twice is listed each time.
QList<Symbol> symbols(const QuestOutline &outline);

// The 1-based line of a text offset, from the line starts of the outline's script.
int lineOf(const QuestOutline &outline, int offset);

} // namespace QuestNavigation
