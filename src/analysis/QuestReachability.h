#pragma once

#include <QList>
#include <QStringView>

class QuestOutline;
class QuestTargets;

// Which locations of a quest the game can reach from its first line: over
// every goto, proc, button and link (also inside the code of a button or
// link), running on from a location that does not end into the next one, and
// through the locations the interpreter enters itself (item actions `use_...`
// and `common`). A computed target reaches every location it may name with
// the values the quest stores for it (see QuestTargets). The
// locations it cannot reach are grouped: two unreachable locations are in one
// group when a jump or running on joins them, either way. A second label line
// with a name already used is left out of the groups (jumps never reach it).
// Widget-free.
class QuestReachability
{
public:
    struct Group
    {
        int first = -1; // its first location in text order
        int size = 0;   // how many locations it holds
    };

    explicit QuestReachability(const QuestOutline &outline);
    // With the computed targets already narrowed.
    QuestReachability(const QuestOutline &outline, const QuestTargets &targets);

    bool isReachable(int location) const { return m_reachable[location]; }
    // The unreachable groups in the order of their first locations.
    const QList<Group> &unreachableGroups() const { return m_groups; }
    // The index in unreachableGroups() of the group holding that location, or
    // -1 when the location is reachable (or a repeated label).
    int groupOf(int location) const { return m_groupOf[location]; }

    // A location the interpreter enters by itself: an item's action or a
    // common location run on every choice.
    static bool isEnteredByInterpreter(QStringView key);

private:
    QList<bool> m_reachable;
    QList<int> m_groupOf;
    QList<Group> m_groups;
};
