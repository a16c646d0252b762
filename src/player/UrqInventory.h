#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The player's inventory: items with counts, names matched exactly (case kept).
// Items are listed in the order they were added (an item removed and added
// again goes to the end), except that names which are plain non-negative
// integers ("0", "2", "10") come first, in numeric order.
class UrqInventory
{
public:
    struct Item
    {
        QString name;
        double count = 0;
        bool operator==(const Item &other) const
        {
            // NaN counts compare equal to each other here: the list did not change.
            return name == other.name
                   && (count == other.count || (count != count && other.count != other.count));
        }
    };

    qsizetype size() const { return m_items.size(); }
    double count(const QString &name) const;

    // Adds `delta` to the item (0 when absent). A result of 0 or less removes it;
    // returns the count the item's variable takes (0 when removed).
    double add(const QString &name, double delta);
    // Sets the count; 0 or less removes the item. Returns the variable's count.
    double set(const QString &name, double count);
    void remove(const QString &name)
    {
        m_items.remove(name);
        m_listed.reset();
    }
    void clear()
    {
        m_items.clear();
        m_listed.reset();
    }

    // The items in listing order.
    QList<Item> items() const;

private:
    struct Entry
    {
        double count = 0;
        quint64 added = 0; // when the item was (last) added
    };
    QHash<QString, Entry> m_items;
    quint64 m_nextAdded = 0;
    // items() as last made, until the next change; an engine asks for it
    // several times between two changes.
    mutable std::optional<QList<Item>> m_listed;
};
