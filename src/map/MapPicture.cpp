#include "map/MapPicture.h"

#include "map/MapDrawing.h"

#include <QPainter>
#include <QtMath>

namespace {

// Pictures smaller than this on their longer side are not made: drawing the
// next larger one costs no more.
constexpr int kSmallestSide = 64;
// Zooms this close to a picture's scale take that picture.
constexpr qreal kScaleSlack = 1e-6;

} // namespace

MapPicture MapPicture::of(const MapDrawing &drawing, qreal finest)
{
    MapPicture picture;
    const QRectF box = drawing.box;
    if (box.isEmpty() || finest <= 0)
        return picture;
    picture.m_box = box;
    qreal scale = qMin(finest, std::sqrt(kMostPixels / (box.width() * box.height())));
    for (;; scale /= 2) {
        const QSize size(qCeil(box.width() * scale), qCeil(box.height() * scale));
        if (!picture.m_levels.isEmpty() && qMax(size.width(), size.height()) < kSmallestSide)
            break;
        Level level{scale, QImage(size, QImage::Format_RGB32)};
        if (level.image.isNull())
            break;
        level.image.fill(Qt::white);
        QPainter painter(&level.image);
        painter.setRenderHints(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(-box.topLeft());
        paintShapes(&painter, drawing);
        painter.end();
        picture.m_levels.append(std::move(level));
    }
    return picture;
}

bool MapPicture::paint(QPainter *painter, const QRectF &exposed, qreal zoom) const
{
    if (isEmpty() || zoom > finest() * (1 + kScaleSlack))
        return false;
    // The coarsest picture still at least as fine as the view: it is shrunk
    // by less than half, which smooth scaling does without losing lines.
    const Level *level = &m_levels.first();
    for (const Level &next : m_levels) {
        if (next.scale < zoom * (1 - kScaleSlack))
            break;
        level = &next;
    }
    const QRectF target = exposed & m_box;
    if (target.isEmpty())
        return true;
    const QRectF source((target.topLeft() - m_box.topLeft()) * level->scale,
                        target.size() * level->scale);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, level->image, source);
    painter->restore();
    return true;
}

void MapPicture::paintShapes(QPainter *painter, const MapDrawing &drawing)
{
    for (const MapDrawing::Line &line : drawing.lines) {
        painter->setPen(line.pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(line.path);
        if (line.arrow) {
            painter->setPen(QPen(line.ink, 1.0));
            painter->setBrush(line.ink);
            painter->drawPolygon(*line.arrow);
        }
    }
    for (const MapDrawing::Frame &frame : drawing.frames) {
        painter->setPen(frame.pen);
        painter->setBrush(frame.brush);
        painter->drawPath(frame.outline);
        if (!frame.inner.isEmpty()) {
            painter->setPen(QPen(frame.ink, 1.0));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(frame.inner);
        }
    }
}
