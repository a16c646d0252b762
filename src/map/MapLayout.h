#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// Where Graphviz placed a map's nodes and edges, read from the output of
// `dot -Tjson0` for a graph whose edges carry id="E<index>". Coordinates are
// in points with y growing downwards, the graph's box at the origin.
// Widget-free.
struct MapLayout
{
    struct EdgePath
    {
        // A B-spline as cubic Bezier pieces: the start, then three points for
        // each piece.
        QList<QPointF> points;
        std::optional<QPointF> arrowTip; // where the arrow head points
        std::optional<QPointF> labelAt;  // the centre of its label
    };

    QRectF box;
    QHash<QString, QRectF> nodes; // by node id ("L3"): its outline box
    QHash<int, EdgePath> edges;   // by edge index

    // The layout in that output, or nothing when it cannot be read.
    static std::optional<MapLayout> fromJson(const QByteArray &json);
};
