#pragma once

#include <QList>

#include <array>
#include <optional>

// The caret positions remembered for going back: 500 slots numbered 1 to 500,
// 0 marking an empty one (so offset 0 itself is never held). Filled slots run
// from slot 2 up, the highest being the most recent; slot 1 fills only once the
// history has overflowed. Widget-free.
class PositionHistory
{
public:
    static constexpr int SlotCount = 500;

    // Empties every slot; the last position offered is kept.
    void clear();

    // Offers position p. It is stored in the first empty slot from 2 up unless it
    // is near (equal or one apart) the slot below it or the position offered last;
    // with slots 2 to 500 full it is stored in slot 500 after shifting every slot
    // down by one (dropping slot 1), unless it is near slot 500 or the last offer.
    void remember(int p);
    // Takes p as the position offered last without storing it: the place a
    // jump landed, so that the key that started the jump, let go there, does
    // not store it over the place jumped from.
    void passOver(int p) { m_lastPosition = p; }
    // Takes the most recent position out of the history; nothing when empty.
    std::optional<int> takeLatest();

    // The value of slot i, 1 to 500.
    int slot(int i) const { return m_slots.at(size_t(i)); }
    // The 500 slot values, slot 1 first.
    QList<int> slots() const;
    // The position offered by the last call of remember(), whether stored or not.
    int lastPosition() const { return m_lastPosition; }

private:
    static bool near(int a, int b) { return a == b || a == b + 1 || a + 1 == b; }

    std::array<int, SlotCount + 1> m_slots{}; // index 0 unused
    int m_lastPosition = 0;
};
