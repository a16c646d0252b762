#pragma once

#include <QRect>
#include <QRectF>
#include <QtGlobal>

// Twips, the unit the windows' sizes are given in: 1/1440 inch, 15 to a pixel.
namespace Twips {
constexpr double PerPixel = 15;

inline int toPixels(double twips)
{
    return qRound(twips / PerPixel);
}

inline double fromPixels(double pixels)
{
    return pixels * PerPixel;
}

// A rectangle in twips as whole pixels, each of its four values rounded.
inline QRect toPixels(const QRectF &twips)
{
    return QRect(toPixels(twips.left()),
                 toPixels(twips.top()),
                 toPixels(twips.width()),
                 toPixels(twips.height()));
}

// A rectangle given as left, top, width and height in twips, in whole pixels.
inline QRect rect(double left, double top, double width, double height)
{
    return toPixels(QRectF(left, top, width, height));
}
} // namespace Twips
