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

qsizetype UrqInventory::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].name == name)
            return i;
    }
    return -1;
}

double UrqInventory::count(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? 0 : m_items[i].count;
}

double UrqInventory::add(const QString &name, double delta)
{
    return set(name, count(name) + delta);
}

double UrqInventory::set(const QString &name, double count)
{
    const qsizetype i = indexOf(name);
    if (count <= 0) {
        if (i >= 0)
            m_items.removeAt(i);
        return 0;
    }
    if (i >= 0)
        m_items[i].count = count;
    else
        m_items.append({name, count});
    return count;
}

void UrqInventory::remove(const QString &name)
{
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_items.removeAt(i);
}

QList<UrqInventory::Item> UrqInventory::items() const
{
    QList<std::pair<quint64, Item>> numbered;
    QList<Item> named;
    for (const Item &item : m_items) {
        quint64 v = 0;
        if (integerName(item.name, &v))
            numbered.append({v, item});
        else
            named.append(item);
    }
    if (numbered.isEmpty())
        return named;
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) {
        return a.first < b.first;
    });
    QList<Item> result;
    for (const auto &entry : numbered)
        result.append(entry.second);
    result.append(named);
    return result;
}
