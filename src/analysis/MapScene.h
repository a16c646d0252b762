#pragma once

#include "analysis/MapLayout.h"
#include "analysis/QuestMap.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QHash>
#include <QPen>

class QGraphicsPathItem;

// The quest map drawn as graphics items where a layout placed them. Each node
// is a frame (a QGraphicsPathItem whose data(0) holds the name as written
// and data(1) its node index in the map) with its name inside; the start has
// a second frame within the first. Edges are paths with arrow heads and their
// captions. Missing targets and repeated labels are red, computed targets
// grey and dashed, locations the game never reaches grey.
class MapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr int kNameKey = 0;
    static constexpr int kNodeKey = 1;

    explicit MapScene(QObject *parent = nullptr);

    // Draws the nodes and edges that the layout placed, in place of what was there.
    void showMap(const QuestMap &map, const MapLayout &layout);

    // The frame of that node, or null when it is not drawn.
    QGraphicsPathItem *nodeItem(int node) const { return m_nodeItems.value(node); }
    // The node a frame (or its name) stands for, or -1.
    static int nodeOf(const QGraphicsItem *item);

    // Marks the node the editor's caret stands in (-1: none).
    void highlight(int node);
    int highlighted() const { return m_highlighted; }

    // The pens and brushes the map draws nodes with.
    static QBrush nodeBrush(const QuestMap::Node &node, bool highlighted);
    static QPen nodePen(const QuestMap::Node &node, bool highlighted);

private:
    QHash<int, QGraphicsPathItem *> m_nodeItems;
    QList<QuestMap::Node> m_nodes;
    int m_highlighted = -1;
};
