#include "map/MapView.h"

#include "map/MapPicture.h"
#include "map/MapScene.h"

#include <QApplication>
#include <QGraphicsPathItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

namespace {

constexpr qreal kMinZoom = 0.02;
constexpr qreal kMaxZoom = 8.0;
constexpr qreal kZoomStep = 1.25;

} // namespace

MapView::MapView(MapScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
    setObjectName(QStringLiteral("mapView"));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Every item of the map sets the pen and brush it draws with.
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setFocusPolicy(Qt::StrongFocus);
}

MapScene *MapView::mapScene() const
{
    return static_cast<MapScene *>(scene());
}

void MapView::setZoom(qreal zoom)
{
    zoom = qBound(kMinZoom, zoom, kMaxZoom);
    setTransform(QTransform::fromScale(zoom, zoom));
    updateGrouping();
}

void MapView::zoomBy(qreal factor)
{
    const qreal target = qBound(kMinZoom, zoom() * factor, kMaxZoom);
    scale(target / zoom(), target / zoom());
    updateGrouping();
}

void MapView::zoomIn()
{
    zoomBy(kZoomStep);
}

void MapView::zoomOut()
{
    zoomBy(1 / kZoomStep);
}

void MapView::fitMap()
{
    const QRectF map = sceneRect();
    if (map.isEmpty())
        return;
    fitInView(map, Qt::KeepAspectRatio);
    if (zoom() > 1)
        setZoom(1);
    centerOn(map.center());
    updateGrouping();
}

void MapView::updateGrouping()
{
    MapScene *scene = mapScene();
    const bool grouped = zoom() < MapScene::unreadableBelow() && !scene->groups().isEmpty();
    if (grouped != scene->isGrouped())
        scene->setGrouped(grouped);
}

void MapView::openGroup(int group)
{
    const QList<QuestMap::Group> &groups = mapScene()->groups();
    if (group < 0 || group >= groups.size())
        return;
    QRectF around;
    for (int node : groups[group].nodes) {
        if (const QGraphicsPathItem *item = mapScene()->nodeItem(node))
            around |= item->sceneBoundingRect();
    }
    fitInView(around, Qt::KeepAspectRatio);
    // Opened, its names can be read, however far apart its locations lie.
    setZoom(qBound(MapScene::unreadableBelow() * 1.25, zoom(), 1.0));
    centerOn(around.center());
}

void MapView::reveal(int node)
{
    if (const QGraphicsPathItem *item = mapScene()->nodeItem(node))
        ensureVisible(item, 40, 40);
}

void MapView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    MapScene *scene = mapScene();
    const MapPicture *picture = scene->picture().get();
    // The painter's own scale, which a rendering elsewhere than on screen sets too.
    const qreal scale
        = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    m_fromPicture = picture && picture->paint(painter, rect, scale);
    scene->setPictureShown(m_fromPicture);
}

void MapView::drawForeground(QPainter *painter, const QRectF &rect)
{
    // Pictures are the view's: a rendering of the scene elsewhere draws its items.
    mapScene()->setPictureShown(false);
    QGraphicsView::drawForeground(painter, rect);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    steps > 0 ? zoomIn() : zoomOut();
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position().toPoint();
    m_pressedNode = event->button() == Qt::LeftButton ? MapScene::nodeOf(itemAt(m_pressedAt)) : -1;
    QGraphicsView::mousePressEvent(event);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int pressed = std::exchange(m_pressedNode, -1);
    const int node = MapScene::nodeOf(itemAt(event->position().toPoint()));
    if ((event->position().toPoint() - m_pressedAt).manhattanLength()
        >= QApplication::startDragDistance()) {
        if (pressed >= 0 && node >= 0 && node != pressed)
            Q_EMIT nodeDragged(pressed, node);
        return;
    }
    const int group = MapScene::groupOf(itemAt(event->position().toPoint()));
    if (group >= 0)
        openGroup(group);
    else if (node >= 0)
        Q_EMIT nodeChosen(node);
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QList<QGraphicsItem *> selected = scene()->selectedItems();
        const int node = selected.isEmpty() ? -1 : MapScene::nodeOf(selected.first());
        if (node >= 0) {
            Q_EMIT nodeChosen(node);
            event->accept();
            return;
        }
    }
    QGraphicsView::keyPressEvent(event);
}
