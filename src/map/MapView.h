#pragma once

#include <QGraphicsView>

class MapScene;

// The view of the quest map: the wheel and Ctrl+= / Ctrl+- zoom about the
// pointer or the middle, Ctrl+0 fits the whole map, dragging the background
// pans. A click on a node, or Enter on the selected one, chooses it; a drag
// from one node to another asks for a jump between them. Zoomed
// out too far for any name to be read, it paints the scene's picture of the
// whole map, and of the items only the marked and the selected node. Zoomed
// out so, a large map shows its groups as boxes; a click on one opens it.
class MapView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MapView(MapScene *scene, QWidget *parent = nullptr);

    MapScene *mapScene() const;
    // The zoom: 1 shows the map at its own size.
    qreal zoom() const { return transform().m11(); }
    void setZoom(qreal zoom);
    void zoomBy(qreal factor);
    void zoomIn();
    void zoomOut();
    // Shows the whole map (never larger than its own size).
    void fitMap();
    // Brings a node into view, leaving the zoom as it is.
    void reveal(int node);
    // Shows the scene's groups as boxes while names cannot be read.
    void updateGrouping();
    // "Opens" a group's box: the view zoomed to it, names readable.
    void openGroup(int group);
    // Whether the last painting drew the map from the scene's picture.
    bool paintedFromPicture() const { return m_fromPicture; }

Q_SIGNALS:
    void nodeChosen(int node);
    void nodeDragged(int from, int to);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint m_pressedAt;
    int m_pressedNode = -1;
    bool m_fromPicture = false;
};
