#pragma once

#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;
struct MapDrawing;

// The whole map drawn in advance, frames and lines without any text, at a
// few scales from `finest` down by halves: a view zoomed out so far that no
// name could be read paints the part in view from the picture of the next
// larger scale, which costs the same for a map of ten locations or of
// thousands, instead of drawing every item. Making it touches no widget, so
// it runs on a worker thread beside MapDrawing.
class MapPicture
{
public:
    // The pixels the picture of the finest scale may have at most; a larger
    // map gets a finer picture no larger than this.
    static constexpr qreal kMostPixels = 8'000'000;

    MapPicture() = default;
    static MapPicture of(const MapDrawing &drawing, qreal finest);

    bool isEmpty() const { return m_levels.isEmpty(); }
    // The largest zoom the picture stands for (0 when empty).
    qreal finest() const { return isEmpty() ? 0 : m_levels.first().scale; }
    // Paints the part of the map in `exposed` (in the scene's coordinates,
    // the painter's transform scaling it by `zoom`); false, painting nothing,
    // when that is larger than the picture stands for.
    bool paint(QPainter *painter, const QRectF &exposed, qreal zoom) const;

    // Paints the drawing's lines (with their arrow heads) and then its
    // frames, as the map's items draw them, without names or captions.
    static void paintShapes(QPainter *painter, const MapDrawing &drawing);

private:
    struct Level
    {
        qreal scale = 1;
        QImage image;
    };
    QList<Level> m_levels; // from the finest scale down
    QRectF m_box;          // the drawing's box in the scene
};
