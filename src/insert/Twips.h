#pragma once

#include <QRect>
#include <QtMath>

// Places and sizes of the insertion aids are given in twips; 15 twips are one pixel.
namespace Twips {
inline int px(double twips)
{
    return qRound(twips / 15.0);
}
inline QRect rect(double left, double top, double width, double height)
{
    return QRect(px(left), px(top), px(width), px(height));
}
} // namespace Twips
