#pragma once

#include <QRectF>

// Where the controls of the main window go for a window of a given outer size,
// in twips (15 twips are one pixel). Sizes that would fall below zero in a tiny
// window are clamped to zero.
struct MainLayout
{
    QRectF rmk0;     // status strip, in the client area
    QRectF sb;       // status line, inside rmk0
    QRectF rmk2;     // tools strip
    QRectF rmk1;     // toolbar strip
    QRectF txt1;     // editor
    QRectF linv;     // inventory panel (meaningful only while shown)
    QRectF lLab;     // label panel
    QRectF lblMove0; // "-выше-", inside rmk1
    QRectF lblMove1; // "-ниже-", inside rmk1

    // ReSiZeR's formulas for a window W x H twips (frame, title and menu included).
    static MainLayout compute(double W, double H, bool inventoryShown);

    // The row of a list that the pointer selects by hovering: rows of
    // `itemHeightTwips` (rounded to whole twips) follow one another from
    // `firstVisible` at the list's top, and the pointer stands `pointerTwips`
    // below that top. -1 when the row is not one of the `count` items, or the
    // rows have no height.
    static int hoverRow(int firstVisible, double pointerTwips, double itemHeightTwips, int count);
};
