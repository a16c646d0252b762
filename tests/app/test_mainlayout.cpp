#include "app/MainLayout.h"

#include <gtest/gtest.h>

TEST(MainLayout, PlacesControlsForAWindowWithTheInventoryShown)
{
    const MainLayout l = MainLayout::compute(12000, 9000, true);
    EXPECT_DOUBLE_EQ(l.rmk0.width(), 11865);
    EXPECT_DOUBLE_EQ(l.sb.width(), 11775);
    EXPECT_DOUBLE_EQ(l.rmk2.top(), 7865);
    EXPECT_DOUBLE_EQ(l.rmk1.height(), 7670);
    EXPECT_DOUBLE_EQ(l.linv.width(), 2280);
    EXPECT_DOUBLE_EQ(l.linv.left(), 9600);
    EXPECT_DOUBLE_EQ(l.linv.height(), 2511);
    EXPECT_DOUBLE_EQ(l.lLab.top(), 2886);
    EXPECT_DOUBLE_EQ(l.lLab.height(), 5159);
    EXPECT_DOUBLE_EQ(l.txt1.width(), 8920);
    EXPECT_DOUBLE_EQ(l.txt1.height(), 7705);
    EXPECT_DOUBLE_EQ(l.lblMove1.top(), 7455);
    EXPECT_DOUBLE_EQ(l.lblMove0.top(), 7275);
}

TEST(MainLayout, PlacesControlsForAWindowWithTheInventoryHidden)
{
    const MainLayout l = MainLayout::compute(12000, 9000, false);
    EXPECT_DOUBLE_EQ(l.lLab.width(), 2400);
    EXPECT_DOUBLE_EQ(l.lLab.left(), 9475);
    EXPECT_DOUBLE_EQ(l.lLab.top(), 345);
    EXPECT_DOUBLE_EQ(l.lLab.height(), 7630);
    EXPECT_DOUBLE_EQ(l.txt1.width(), 8795);
    EXPECT_DOUBLE_EQ(l.txt1.height(), 7630);
}

TEST(MainLayout, ATallerStatusLineMovesEverythingBelowItDown)
{
    for (bool inventory : {true, false}) {
        const MainLayout usual = MainLayout::compute(12000, 9000, inventory);
        // Asking for less than the usual height changes nothing.
        const MainLayout low = MainLayout::compute(12000, 9000, inventory, 150);
        EXPECT_EQ(low.sb, usual.sb);
        EXPECT_EQ(low.txt1, usual.txt1);
        const MainLayout tall = MainLayout::compute(12000, 9000, inventory, 195 + 45);
        EXPECT_EQ(tall.sb, usual.sb.adjusted(0, 0, 0, 45));
        EXPECT_EQ(tall.rmk0, usual.rmk0.adjusted(0, 0, 0, 45));
        // The editor, the panels and the keyword column start lower and end where they did.
        const auto panel = inventory ? &MainLayout::linv : &MainLayout::lLab;
        for (auto part : {&MainLayout::txt1, &MainLayout::rmk1, panel})
            EXPECT_EQ((tall.*part).top(), (usual.*part).top() + 45);
        for (auto part : {&MainLayout::txt1, &MainLayout::rmk1, &MainLayout::lLab})
            EXPECT_LE((tall.*part).bottom(), (usual.*part).bottom());
        EXPECT_EQ(tall.rmk2, usual.rmk2);
        EXPECT_EQ(tall.lblMove0, usual.lblMove0);
    }
    EXPECT_DOUBLE_EQ(MainLayout::statusLineHeightFor(11), 195);
}

TEST(MainLayout, TinyWindowGivesNoNegativeSizes)
{
    for (bool inventory : {true, false}) {
        const MainLayout l = MainLayout::compute(300, 200, inventory);
        for (const QRectF &r : {l.rmk0, l.sb, l.rmk1, l.rmk2, l.txt1, l.linv, l.lLab}) {
            EXPECT_GE(r.width(), 0);
            EXPECT_GE(r.height(), 0);
        }
    }
}

TEST(MainLayout, HoverPicksTheRowUnderThePointer)
{
    const struct
    {
        int firstVisible;
        double pointer, itemHeight;
        int count, row;
    } cases[] = {
        {0, 0, 195, 5, 0},     // top edge of the first row
        {0, 194, 195, 5, 0},   // still inside it
        {0, 195, 195, 5, 1},   // next row starts
        {3, 400, 195, 10, 5},  // scrolled: counts from the first visible row
        {0, 975, 195, 5, -1},  // below the last item: nothing
        {0, 2000, 195, 5, -1}, // far below
        {0, -10, 195, 5, 0},   // a pulled pointer just above: the quotient is cut toward zero
        {0, -400, 195, 5, -1}, // well above: no row
        {0, 100, 0, 5, -1},    // rows without height
        {0, 0, 195, 0, -1},    // empty list
        {0, 29.6, 14.6, 5, 2}, // both rounded to whole twips first: 30 \ 15
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MainLayout::hoverRow(c.firstVisible, c.pointer, c.itemHeight, c.count), c.row)
            << c.firstVisible << " " << c.pointer << " " << c.itemHeight << " " << c.count;
    }
}
