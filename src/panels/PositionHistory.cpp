#include "panels/PositionHistory.h"

#include <algorithm>
#include <utility>

void PositionHistory::clear()
{
    m_slots.fill(0);
}

void PositionHistory::remember(int p)
{
    const auto firstEmpty = std::find(m_slots.begin() + 2, m_slots.end(), 0);
    if (firstEmpty != m_slots.end()) {
        if (!near(p, *(firstEmpty - 1)) && !near(p, m_lastPosition))
            *firstEmpty = p;
    } else if (!near(p, m_slots[SlotCount]) && !near(p, m_lastPosition)) {
        std::copy(m_slots.begin() + 2, m_slots.end(), m_slots.begin() + 1);
        m_slots[SlotCount] = p;
    }
    m_lastPosition = p;
}

std::optional<int> PositionHistory::takeLatest()
{
    for (int i = SlotCount; i >= 1; --i) {
        if (m_slots[size_t(i)] != 0)
            return std::exchange(m_slots[size_t(i)], 0);
    }
    return std::nullopt;
}

QList<int> PositionHistory::slots() const
{
    return QList<int>(m_slots.begin() + 1, m_slots.end());
}
