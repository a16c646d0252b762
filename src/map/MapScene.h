#pragma once

#include "map/QuestMap.h"

#include <QBrush>
#include <QDeadlineTimer>
#include <QFont>
#include <QGraphicsScene>
#include <QHash>
#include <QPen>
#include <QTimer>

#include <memory>

class MapPicture;
class QGraphicsPathItem;
struct MapDrawing;

// The quest map drawn as graphics items where a layout placed them. Each node
// is a frame (a QGraphicsPathItem whose data(0) holds the name as written
// and data(1) its node index in the map) with its name inside; the start has
// a second frame within the first. Edges are paths with arrow heads and their
// captions. Missing targets and repeated labels are red, computed targets
// grey and dashed, locations the game never reaches grey.
//
// A scene may hold a picture of the whole map (MapPicture): while the view
// paints from it, zoomed out too far for any name to be read, the items leave
// their painting to it, all but the marked node and the selected one.
//
// A large map is put in a few items at a time (begin(), then addItems() until
// it says all are in), hidden, and once the scene is in view shown a few
// hundred items at a time (revealInSlices()), so that the window keeps
// handling events meanwhile: a view spends longest on the first painting of
// each item.
class MapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr int kNameKey = 0;
    static constexpr int kNodeKey = 1;

    explicit MapScene(QObject *parent = nullptr);
    ~MapScene() override;

    // Starts drawing `map` on this empty scene, over the drawing's box.
    void begin(std::shared_ptr<const QuestMap> map, const MapDrawing &drawing);
    // Adds the drawing's items from *next on (the frames, then the lines),
    // hidden, until they are all in or the deadline passes; true once all are in.
    bool addItems(const MapDrawing &drawing, qsizetype *next, QDeadlineTimer deadline);
    // Shows the items added, a few hundred at each turn of the event loop
    // from the next on; revealed() says when all are shown.
    void revealInSlices();
    // Deletes this scene, which no view shows any more, a few items at a
    // time from the event loop.
    void discardInSlices();

    // The map drawn (null before the first).
    const QuestMap *map() const { return m_map.get(); }
    // The frame of that node, or null when it is not drawn.
    QGraphicsPathItem *nodeItem(int node) const { return m_nodeItems.value(node); }
    const QHash<int, QGraphicsPathItem *> &nodeItems() const { return m_nodeItems; }
    // The node a frame (or its name) stands for, or -1.
    static int nodeOf(const QGraphicsItem *item);

    // The picture of the whole map a view may paint from (null: none).
    void setPicture(std::shared_ptr<const MapPicture> picture);
    const std::shared_ptr<const MapPicture> &picture() const { return m_picture; }
    // The view paints from the picture in this painting (set while it paints).
    void setPictureShown(bool shown) { m_pictureShown = shown; }
    // Whether the picture painted this item already: then it paints nothing.
    bool paintedByPicture(const QGraphicsItem *item) const;
    // The largest zoom at which no name or caption can be read.
    static qreal unreadableBelow();

    // Marks the node the editor's caret stands in (-1: none).
    void highlight(int node);
    int highlighted() const { return m_highlighted; }

    // The pens and brushes the map draws nodes with.
    static QBrush nodeBrush(const QuestMap::Node &node, bool highlighted);
    static QPen nodePen(const QuestMap::Node &node, bool highlighted);

Q_SIGNALS:
    void revealed();

private:
    // Shows the next items; true once all are shown.
    bool revealSome(qsizetype items);
    void revealSlice();
    void discardSome();

    QFont m_nameFont;
    QFont m_captionFont;
    QHash<int, QGraphicsPathItem *> m_nodeItems;
    QList<QGraphicsItem *> m_topItems; // in the order they were added
    qsizetype m_nextHidden = 0;        // in m_topItems; -1 once discarded
    // The next slice of showing or deleting items: a timer, not a posted
    // call, so that the window handles all else that waits between two.
    QTimer m_nextReveal;
    QTimer m_nextDiscard;
    std::shared_ptr<const QuestMap> m_map;
    std::shared_ptr<const MapPicture> m_picture;
    bool m_pictureShown = false;
    int m_highlighted = -1;
};
