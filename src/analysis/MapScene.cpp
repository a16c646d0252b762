#include "analysis/MapScene.h"

#include "analysis/MapDrawing.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

namespace {

// Items added or deleted between two looks at the clock.
constexpr int kItemsBetweenLooks = 16;
// The longest the window's thread spends deleting an old drawing at a time.
constexpr int kDiscardSliceMs = 4;
// Items (children counted) shown at each turn of the event loop: the view's
// first painting of an item costs several times its later ones.
constexpr qsizetype kItemsPerReveal = 300;

// Text under this many pixels high cannot be read.
constexpr qreal kLegibleHeight = 4;

// A caption or name that is not drawn while the view is zoomed out so far
// that it could not be read: a whole large map in view would spend most of
// its drawing time on glyphs a pixel or two high.
class MapText : public QGraphicsSimpleTextItem
{
public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        const qreal scale = QStyleOptionGraphicsItem::levelOfDetailFromTransform(
            painter->worldTransform());
        if (scale * boundingRect().height() < kLegibleHeight)
            return;
        QGraphicsSimpleTextItem::paint(painter, option, widget);
    }
};

QFont mapFont(qreal pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    return font;
}

// A text item for a caption: centred on its place, shrunk to fit its width.
QGraphicsSimpleTextItem *textItem(const MapDrawing::Caption &caption,
                                  const QFont &font,
                                  QGraphicsItem *parent)
{
    auto *item = new MapText(parent);
    // The font first: the item measures its text whenever either changes.
    item->setFont(font);
    item->setText(caption.text);
    item->setBrush(caption.ink);
    const QRectF box = item->boundingRect();
    const qreal scale = caption.width > 0 && box.width() > caption.width
                            ? caption.width / box.width()
                            : 1.0;
    item->setScale(scale);
    item->setPos(caption.centre - QPointF(box.width() * scale / 2, box.height() * scale / 2));
    return item;
}

} // namespace

MapScene::MapScene(QObject *parent)
    : QGraphicsScene(parent)
    , m_nameFont(mapFont(10))
    , m_captionFont(mapFont(8))
{
    setBackgroundBrush(Qt::white);
    // Thousands of static items: a linear index is quicker to build than
    // the tree, and lookups happen only on clicks.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

QBrush MapScene::nodeBrush(const QuestMap::Node &node, bool highlighted)
{
    return MapDrawing::nodeBrush(node, highlighted);
}

QPen MapScene::nodePen(const QuestMap::Node &node, bool highlighted)
{
    return MapDrawing::nodePen(node, highlighted);
}

void MapScene::showMap(std::shared_ptr<const QuestMap> map, const MapLayout &layout)
{
    clear();
    m_nodeItems.clear();
    m_topItems.clear();
    const MapDrawing drawing = MapDrawing::of(*map, layout);
    begin(std::move(map), drawing);
    qsizetype next = 0;
    addItems(drawing, &next, QDeadlineTimer::Forever);
    revealSome(m_topItems.size());
}

void MapScene::begin(std::shared_ptr<const QuestMap> map, const MapDrawing &drawing)
{
    m_map = std::move(map);
    m_highlighted = -1;
    m_nextHidden = 0;
    setSceneRect(drawing.box);
}

bool MapScene::addItems(const MapDrawing &drawing, qsizetype *next, QDeadlineTimer deadline)
{
    const qsizetype frames = drawing.frames.size();
    const qsizetype total = frames + drawing.lines.size();
    for (int count = 0; *next < total; ++*next, ++count) {
        if (count == kItemsBetweenLooks) {
            if (deadline.hasExpired())
                return false;
            count = 0;
        }
        if (*next < frames) {
            const MapDrawing::Frame &shape = drawing.frames[*next];
            const QuestMap::Node &node = m_map->nodes()[shape.node];
            auto *frame = new QGraphicsPathItem(shape.outline);
            frame->setPen(shape.pen);
            frame->setBrush(shape.brush);
            frame->setData(kNameKey, node.name);
            frame->setData(kNodeKey, shape.node);
            frame->setFlag(QGraphicsItem::ItemIsSelectable);
            frame->setFlag(QGraphicsItem::ItemIsFocusable);
            frame->setToolTip(node.name);
            frame->setZValue(1);
            frame->setCursor(Qt::PointingHandCursor);
            if (!shape.inner.isEmpty()) {
                auto *second = new QGraphicsPathItem(shape.inner, frame);
                second->setPen(QPen(shape.ink, 1.0));
            }
            textItem(shape.name, m_nameFont, frame);
            frame->setVisible(false);
            addItem(frame);
            m_topItems.append(frame);
            m_nodeItems.insert(shape.node, frame);
        } else {
            const MapDrawing::Line &shape = drawing.lines[*next - frames];
            auto *line = new QGraphicsPathItem(shape.path);
            line->setPen(shape.pen);
            line->setZValue(0);
            if (shape.arrow) {
                auto *head = new QGraphicsPolygonItem(*shape.arrow, line);
                head->setPen(QPen(shape.ink, 1.0));
                head->setBrush(shape.ink);
            }
            if (!shape.caption.text.isEmpty())
                textItem(shape.caption, m_captionFont, line);
            line->setVisible(false);
            addItem(line);
            m_topItems.append(line);
        }
    }
    return true;
}

void MapScene::revealInSlices()
{
    if (m_nextHidden < 0)
        return;
    if (revealSome(kItemsPerReveal))
        Q_EMIT revealed();
    else
        QTimer::singleShot(0, this, &MapScene::revealInSlices);
}

bool MapScene::revealSome(qsizetype items)
{
    for (qsizetype shown = 0; shown < items && m_nextHidden < m_topItems.size(); ++m_nextHidden) {
        QGraphicsItem *item = m_topItems[m_nextHidden];
        item->setVisible(true);
        shown += 1 + item->childItems().size();
    }
    return m_nextHidden == m_topItems.size();
}

void MapScene::discardInSlices()
{
    m_nodeItems.clear();
    m_highlighted = -1;
    m_nextHidden = -1;
    discardSome();
}

void MapScene::discardSome()
{
    // From the last item added, each with its children: the scene's lists
    // shrink from their ends, which costs least.
    const QDeadlineTimer deadline(kDiscardSliceMs);
    for (int count = 1; !m_topItems.isEmpty(); ++count) {
        delete m_topItems.takeLast();
        if (count % kItemsBetweenLooks == 0 && deadline.hasExpired())
            break;
    }
    if (m_topItems.isEmpty())
        deleteLater();
    else
        QTimer::singleShot(0, this, &MapScene::discardSome);
}

int MapScene::nodeOf(const QGraphicsItem *item)
{
    for (; item; item = item->parentItem()) {
        const QVariant node = item->data(kNodeKey);
        if (node.isValid())
            return node.toInt();
    }
    return -1;
}

void MapScene::highlight(int node)
{
    if (node == m_highlighted || !m_map)
        return;
    const QList<QuestMap::Node> &nodes = m_map->nodes();
    if (QGraphicsPathItem *old = nodeItem(m_highlighted)) {
        old->setPen(nodePen(nodes[m_highlighted], false));
        old->setBrush(nodeBrush(nodes[m_highlighted], false));
    }
    m_highlighted = node;
    if (QGraphicsPathItem *item = nodeItem(node)) {
        item->setPen(nodePen(nodes[node], true));
        item->setBrush(nodeBrush(nodes[node], true));
    }
}
