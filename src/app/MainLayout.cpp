/*
 * Computes the main window's rectangles by arithmetic alone, without touching a widget. In
 * compute() later boxes are derived from the already clamped sizes of earlier ones, so the order
 * of the assignments matters. hoverRow() stands apart and needs no layout.
 */
#include "app/MainLayout.h"

#include "core/Twips.h"

#include <algorithm>

namespace {
// Clamps the size only; left and top may still be negative.
QRectF box(double left, double top, double width, double height)
{
    return QRectF(left, top, std::max(0.0, width), std::max(0.0, height));
}

constexpr double kMoveLeft = 45;
constexpr double kMoveWidth = 510;
constexpr double kMoveHeight = 180;
} // namespace

MainLayout MainLayout::compute(double W, double H, bool inventoryShown, double statusLineHeight)
{
    // What the status line needs beyond its usual height pushes the rest down.
    const double extra = std::max(0.0, statusLineHeight - StatusLineHeight);
    const double top = 345 + extra; // of the editor and the panels
    MainLayout l;
    l.rmk0 = box(15, -60, W - 135, 375 + extra);
    l.sb = box(45, 135, l.rmk0.width() - 90, StatusLineHeight + extra);
    const double rmk2Height = 435;
    l.rmk2 = box(15, H - rmk2Height - 700, W - 135, rmk2Height);
    // The foot lands 60 twips below the top of rmk2, whatever `extra` is: with H = 9000 and no
    // extra, rmk2 starts at 7865 and rmk1 runs from 255 to 7925.
    l.rmk1 = box(15, 255 + extra, 600, l.rmk2.top() - l.rmk0.height() + 180);

    if (inventoryShown) {
        const double invWidth = W * 0.19;
        l.linv
            = box(W - invWidth - 120, top, invWidth, (H - l.sb.height() - l.rmk2.height()) * 0.3);
        l.lLab = box(l.linv.left(),
                     l.rmk0.height() + l.linv.height(),
                     l.linv.width(),
                     l.rmk1.height() - l.linv.height());
        l.txt1 = box(
            645, top, l.lLab.left() - 80 - l.rmk1.width(), l.linv.height() + l.lLab.height() + 35);
    } else {
        const double labWidth = W * 0.2;
        l.lLab = box(
            W - labWidth - 125, top, labWidth, H - l.sb.height() + 60 - l.rmk2.height() - 800);
        // The right edge stays 35 twips short of lLab: for W = 12000, lLab starts at 9475 and the
        // editor ends at 645 + 8795 = 9440.
        l.txt1 = box(645, top, l.lLab.left() - 80 - l.rmk1.width(), l.lLab.height());
    }

    const double columnFoot = l.rmk0.height() + l.rmk1.height();
    l.lblMove1 = box(kMoveLeft, columnFoot - 540 - 50, kMoveWidth, kMoveHeight);
    // Starts exactly kMoveHeight above lblMove1, so the two labels touch without overlapping.
    l.lblMove0 = box(kMoveLeft, columnFoot - 50 - 720, kMoveWidth, kMoveHeight);
    return l;
}

double MainLayout::statusLineHeightFor(int lineHeightPixels)
{
    // A 14-pixel line gives 16 pixels, or 240 twips, which makes `extra` 45 in compute().
    return Twips::fromPixels(lineHeightPixels + 2);
}

// With firstVisible 3, a pointer at 500 and rows of 240, 500 / 240 gives 2, so the row is 5, or -1
// if count is 5.
int MainLayout::hoverRow(int firstVisible, double pointerTwips, double itemHeightTwips, int count)
{
    const qint64 itemHeight = qRound64(itemHeightTwips);
    if (itemHeight <= 0)
        return -1;
    // Whole twips divided with the quotient cut toward zero.
    const qint64 row = firstVisible + qRound64(pointerTwips) / itemHeight;
    return row >= 0 && row < count ? int(row) : -1;
}
