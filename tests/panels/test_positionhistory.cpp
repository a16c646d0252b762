// The 500-slot position history: the near rule, going back, and the overflow.
#include "panels/PositionHistory.h"

#include <gtest/gtest.h>

namespace {

// The filled slots, slot 1 first, as (slot, value) pairs.
std::vector<std::pair<int, int>> filled(const PositionHistory &history)
{
    // Slot numbers start at 1 and a value of 0 counts as empty, so this list leaves gaps out and
    // shows where each position landed.
    std::vector<std::pair<int, int>> slots;
    for (int i = 1; i <= PositionHistory::SlotCount; ++i) {
        if (history.slot(i) != 0)
            slots.emplace_back(i, history.slot(i));
    }
    return slots;
}

TEST(PositionHistory, StoresOnlyPositionsAwayFromTheLastOnes)
{
    // Near means a difference of at most 1, from the last offer or from the slot just below the
    // next free one. In {10, 30, 31, 29} the 31 is near the offer 30; 29 is two away from the
    // offer 31 but one away from the stored 30, so it is dropped too.
    const struct
    {
        const char *name;
        std::vector<int> offered;
        std::vector<std::pair<int, int>> stored;
    } cases[] = {
        {"first goes to slot 2", {10}, {{2, 10}}},
        {"typing: one step at a time", {10, 11, 12, 13, 12}, {{2, 10}}},
        {"Enter moves by two", {10, 12}, {{2, 10}, {3, 12}}},
        {"near the slot below", {10, 30, 31, 29}, {{2, 10}, {3, 30}}},
        {"near an older slot only", {10, 30, 11}, {{2, 10}, {3, 30}, {4, 11}}},
        {"near the last offer only", {10, 30, 31, 32}, {{2, 10}, {3, 30}}},
        {"equal to the last stored", {10, 30, 30}, {{2, 10}, {3, 30}}},
        {"offset 0 and 1 read as near the empty slot 1", {0, 1}, {}},
        {"offset 1 after another", {10, 1}, {{2, 10}, {3, 1}}},
    };
    for (const auto &c : cases) {
        PositionHistory history;
        for (int p : c.offered)
            history.remember(p);
        EXPECT_EQ(filled(history), c.stored) << c.name;
        // The last offer moves even when nothing is stored, which is why slow typing never adds a
        // slot.
        EXPECT_EQ(history.lastPosition(), c.offered.back()) << c.name;
    }
}

TEST(PositionHistory, GoesBackMostRecentFirstWithoutTouchingTheLastOffer)
{
    PositionHistory history;
    EXPECT_EQ(history.takeLatest(), std::nullopt);
    for (int p : {10, 30, 50})
        history.remember(p);
    EXPECT_EQ(history.takeLatest(), 50);
    EXPECT_EQ(history.lastPosition(), 50);
    // The freed slot takes the next position; 49 is near the last offer 50.
    history.remember(49);
    // The slot below now holds 30, far from 49, so only the comparison with the last offer keeps
    // slot 4 empty.
    EXPECT_EQ(history.slot(4), 0);
    history.remember(70);
    EXPECT_EQ(history.slot(4), 70);
    EXPECT_EQ(history.takeLatest(), 70);
    EXPECT_EQ(history.takeLatest(), 30);
    EXPECT_EQ(history.takeLatest(), 10);
    EXPECT_EQ(history.takeLatest(), std::nullopt);
}

TEST(PositionHistory, OverflowShiftsTheOldestOut)
{
    PositionHistory history;
    // Filling starts at slot 2, so 499 offers reach slot 500 and slot k holds (k - 1) * 10.
    for (int i = 1; i <= 499; ++i)
        history.remember(i * 10);
    EXPECT_EQ(history.slot(1), 0);
    EXPECT_EQ(history.slot(2), 10);
    EXPECT_EQ(history.slot(500), 4990);

    // With no free slot left, everything moves down by one and slot k now holds k * 10.
    history.remember(5000);
    EXPECT_EQ(history.slot(1), 10); // the former slot 2
    EXPECT_EQ(history.slot(2), 20);
    EXPECT_EQ(history.slot(500), 5000);
    history.remember(5001); // near the last: no shift
    EXPECT_EQ(history.slot(1), 10);
    // The last offer is 5001, two away, so it is the stored 5000 that refuses 4999.
    history.remember(4999); // near slot 500
    EXPECT_EQ(history.slot(500), 5000);
    history.remember(6000);
    EXPECT_EQ(history.slot(1), 20);
    EXPECT_EQ(history.slot(500), 6000);
    EXPECT_EQ(filled(history).size(), 500u);

    // Going back empties from slot 500 down to slot 1.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(history.takeLatest().has_value());
    EXPECT_EQ(history.takeLatest(), std::nullopt);
}

TEST(PositionHistory, ClearEmptiesEverySlot)
{
    PositionHistory history;
    for (int p : {10, 30})
        history.remember(p);
    history.clear();
    EXPECT_TRUE(filled(history).empty());
    EXPECT_EQ(history.slots().size(), PositionHistory::SlotCount);
}

} // namespace
