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
// Nodes whose names hold the search text are marked; so is the way from the
// start to the selected location, drawn over the rest.
class MapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr int kNameKey = 0;
    static constexpr int kNodeKey = 1;
    static constexpr int kGroupKey = 2; // a group's box: its index in groups()
    // Locations from which a map zoomed out shows its groups as boxes.
    static constexpr int kGroupFrom = 200;

    explicit MapScene(QObject *parent = nullptr);
    ~MapScene() override;

    // Starts drawing `map` on this empty scene, over the drawing's box.
    void begin(std::shared_ptr<const QuestMap> map, const MapDrawing &drawing);
    // Adds the drawing's items from *next on (the frames, then the lines)
    // until they are all in or the deadline passes; true once all are in. A
    // map of thousands of locations takes longer than the window may wait.
    bool addItems(const MapDrawing &drawing, qsizetype *next, QDeadlineTimer deadline);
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
    // Marks the nodes whose names hold `text`, any case ("": none); found()
    // lists them in the map's order.
    void markFound(const QString &text);
    const QList<int> &found() const { return m_found; }
    // Marks the locations of these names (as written) as endings.
    void markEndings(const QStringList &names);
    bool isEnding(int node) const { return m_endings.contains(node); }
    // Draws this way through the map marked over the rest ({}: none).
    void markPath(const QList<QuestMap::Step> &path);
    const QList<QuestMap::Step> &markedPath() const { return m_path; }
    // Boxes around the groups of the map's locations (QuestMap::groups()),
    // once all its items are in; hidden until setGrouped(true).
    void addGroups(const QList<QuestMap::Group> &groups);
    const QList<QuestMap::Group> &groups() const { return m_groups; }
    void setGrouped(bool grouped);
    bool isGrouped() const { return m_grouped; }
    // The group a box (or its caption) stands for, or -1.
    static int groupOf(const QGraphicsItem *item);
    // The line of an edge, or null when it is not drawn.
    QGraphicsPathItem *lineItem(int edge) const { return m_lineItems.value(edge); }

    // The pens and brushes the map draws nodes with.
    static QBrush nodeBrush(const QuestMap::Node &node, bool highlighted);
    static QPen nodePen(const QuestMap::Node &node, bool highlighted);

private:
    // Gives a node the pen and brush of its marks.
    void paintNode(int node);
    void discardSome();

    QFont m_nameFont;
    QFont m_captionFont;
    QHash<int, QGraphicsPathItem *> m_nodeItems;
    QHash<int, QGraphicsPathItem *> m_lineItems;
    QList<int> m_found;
    QList<int> m_endings;
    QList<QuestMap::Step> m_path;
    QList<QGraphicsItem *> m_pathItems; // the marks of the way
    QList<QuestMap::Group> m_groups;
    QList<QGraphicsItem *> m_groupItems; // their boxes
    bool m_grouped = false;
    QList<QGraphicsItem *> m_topItems; // in the order they were added
    // The next slice of deleting: a timer, not a posted call, so that the
    // window handles all else that waits between two.
    QTimer m_nextDiscard;
    std::shared_ptr<const QuestMap> m_map;
    std::shared_ptr<const MapPicture> m_picture;
    bool m_pictureShown = false;
    int m_highlighted = -1;
};
