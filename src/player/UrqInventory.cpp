#include "player/UrqInventory.h"

#include <algorithm>

namespace {

// A name that is a canonical array index ("0", "7", "42"; not "07", "-1", "1.5").
bool integerName(const QString &name, quint64 *value)
{
    if (name.isEmpty() || name.size() > 10 || (name.size() > 1 && name[0] == u'0'))
        return false;
    quint64 v = 0;
    for (QChar c : name) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    if (v > 4294967294ull)
        return false;
    *value = v;
    return true;
}

} // namespace

double UrqInventory::count(const QString &name) const
{
    const auto it = m_items.constFind(name);
    return it == m_items.constEnd() ? 0 : it->count;
}

double UrqInventory::add(const QString &name, double delta)
{
    return set(name, count(name) + delta);
}

double UrqInventory::set(const QString &name, double count)
{
    m_listed.reset();
    if (count <= 0) {
        m_items.remove(name);
        return 0;
    }
    auto it = m_items.find(name);
    if (it == m_items.end())
        m_items.insert(name, Entry{count, m_nextAdded++});
    else
        it->count = count;
    return count;
}

QList<UrqInventory::Item> UrqInventory::items() const
{
    if (m_listed)
        return *m_listed;
    struct Sorted
    {
        bool numbered;
        quint64 key; // the number, or when it was added
        Item item;
    };
    QList<Sorted> sorted;
    sorted.reserve(m_items.size());
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        quint64 v = 0;
        const bool numbered = integerName(it.key(), &v);
        sorted.append({numbered, numbered ? v : it->added, Item{it.key(), it->count}});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Sorted &a, const Sorted &b) {
        if (a.numbered != b.numbered)
            return a.numbered;
        return a.key < b.key;
    });
    QList<Item> result;
    result.reserve(sorted.size());
    for (const Sorted &entry : sorted)
        result.append(entry.item);
    m_listed = result;
    return result;
}
