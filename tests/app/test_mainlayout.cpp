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
