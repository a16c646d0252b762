#pragma once

#include "map/MapLayout.h"
#include "map/QuestMap.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <optional>

// The quest map's items worked out as plain values where a layout placed
// them: node frames with their names, edge paths with arrow heads and
// captions, and the pens and brushes they are drawn with. Making it touches
// no scene and no widget, so it runs on a worker thread; MapScene only turns
// it into graphics items.
struct MapDrawing
{
    // A text centred on `centre`, shrunk to `width` when wider (0: never).
    struct Caption
    {
        QString text;
        QColor ink;
        QPointF centre;
        qreal width = 0;
    };
    struct Frame
    {
        int node = -1; // in the map
        QPainterPath outline;
        QPainterPath inner; // the start's second frame; empty for others
        QPen pen;
        QBrush brush;
        QColor ink;
        Caption name;
    };
    struct Line
    {
        QPainterPath path;
        QPen pen;
        std::optional<QPolygonF> arrow;
        QColor ink;
        Caption caption; // empty text: none
        int edge = -1;   // in the map
    };

    QList<Frame> frames;
    QList<Line> lines;
    QRectF box; // the scene's rectangle

    static MapDrawing of(const QuestMap &map, const MapLayout &layout);
    // The pens and brushes the map draws nodes with.
    static QBrush nodeBrush(const QuestMap::Node &node, bool highlighted);
    static QPen nodePen(const QuestMap::Node &node, bool highlighted);
};
