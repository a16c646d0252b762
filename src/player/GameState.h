#pragma once

#include <QList>
#include <QString>

class UrqEngine;

// What a game holds at one moment, as the state panel lists it: the location,
// the inventory with counts, how often each label was entered, and every
// variable with its value.
struct GameState
{
    enum Group { Location, Inventory, Visits, Variables, GroupCount };

    struct Entry
    {
        QString name;
        QString value; // as shown: strings in quotes, numbers as `#...$` shows them
        int line = 0;  // Variables: the source line that set it last (0: none)

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QList<Entry> groups[GroupCount];

    // The state of `engine` now (the engine is only read).
    static GameState of(UrqEngine &engine);
    static QString groupName(Group group);
};
