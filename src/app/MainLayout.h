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

    // The status line's height unless its font needs more.
    static constexpr double StatusLineHeight = 195;
    // The height the status line needs, in twips, for a font whose line is
    // `lineHeightPixels` high: the line and a pixel above and below, so that
    // underscores and descenders show whole.
    static double statusLineHeightFor(int lineHeightPixels);

    // ReSiZeR's formulas for a window W x H twips (frame, title and menu
    // included). A status line that needs more than StatusLineHeight twips for
    // its font gets them: its strip grows as much, and everything below moves
    // down as far.
    static MainLayout
    compute(double W, double H, bool inventoryShown, double statusLineHeight = StatusLineHeight);

    // The row of a list that the pointer selects by hovering: rows of
    // `itemHeightTwips` (rounded to whole twips) follow one another from
    // `firstVisible` at the list's top, and the pointer stands `pointerTwips`
    // below that top. -1 when the row is not one of the `count` items, or the
    // rows have no height.
    static int hoverRow(int firstVisible, double pointerTwips, double itemHeightTwips, int count);
};
