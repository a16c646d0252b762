#include "analysis/QuestNavigation.h"

#include "analysis/QuestTargets.h"
#include "urq/QuestOutline.h"
#include "urq/UrqValue.h"

#include <algorithm>

namespace QuestNavigation {
namespace {

bool holds(TextSpan span, int offset)
{
    // The caret right behind a name still stands on it.
    return offset >= span.start && offset <= span.start + span.length;
}

// The location a label line's location stands for: its first label line.
int firstOf(const QuestOutline &outline, int location)
{
    const int first = outline.locations()[location].firstOf;
    return first >= 0 ? first : location;
}

} // namespace

int lineOf(const QuestOutline &outline, int offset)
{
    const QList<qsizetype> &starts = outline.script().sourceLineStarts();
    const auto it = std::upper_bound(starts.begin(), starts.end(), qsizetype(offset));
    return std::max(1, int(it - starts.begin()));
}

LabelAt labelAt(const QuestOutline &outline, int offset)
{
    const QList<QuestOutline::Location> &locations = outline.locations();
    for (int i = 0; i < locations.size(); ++i) {
        const TextSpan label = locations[i].label;
        // The name without its colon.
        const TextSpan name{label.start + 1, std::max(0, label.length - 1)};
        if (holds(name, offset) || offset == label.start)
            return {firstOf(outline, i), name};
    }
    for (const QuestOutline::Jump &jump : outline.jumps()) {
        if (jump.location >= 0 && holds(jump.span, offset))
            return {firstOf(outline, jump.location), jump.span};
    }
    return {};
}

QList<Reference> references(const QuestOutline &outline, const QuestTargets &targets, int location)
{
    QList<Reference> found;
    if (location < 0 || location >= outline.locations().size())
        return found;
    const int first = firstOf(outline, location);
    const QString &key = outline.locations()[first].key;
    for (const QuestOutline::Jump &jump : outline.jumps()) {
        if (!jump.dynamic) {
            if (jump.location >= 0 && firstOf(outline, jump.location) == first) {
                // A target made of pieces is not written where it stands.
                const bool whole = QuestScript::labelKey(jump.written) == key
                                   && jump.span.length == jump.written.size();
                found.append({jump.span, !whole});
            }
            continue;
        }
        const QuestTargets::Target target = targets.resolve(jump.written);
        const bool may
            = target.keys.contains(key)
              || std::any_of(target.masks.begin(), target.masks.end(), [&](const QString &mask) {
                     return UrqOps::matchesMask(key, mask);
                 });
        if (may)
            found.append({jump.span, true});
    }
    std::sort(found.begin(), found.end(), [](const Reference &a, const Reference &b) {
        return a.span.start < b.span.start;
    });
    return found;
}

QList<Symbol> symbols(const QuestOutline &outline)
{
    QList<Symbol> list;
    const QList<QuestOutline::Location> &locations = outline.locations();
    list.reserve(locations.size());
    for (const QuestOutline::Location &location : locations) {
        Symbol symbol;
        symbol.name = location.written;
        symbol.label = location.label;
        symbol.firstLine = lineOf(outline, location.label.start);
        symbol.lastLine = symbol.firstLine;
        if (!location.empty && location.lastCommand.length > 0) {
            const TextSpan last = location.lastCommand;
            symbol.lastLine
                = std::max(symbol.firstLine, lineOf(outline, last.start + last.length - 1));
        }
        list.append(symbol);
    }
    return list;
}

} // namespace QuestNavigation
