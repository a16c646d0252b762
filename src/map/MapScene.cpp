#include "map/MapScene.h"

#include "map/MapDrawing.h"
#include "map/MapPicture.h"

#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextLayout>

namespace {

// Items added or deleted between two looks at the clock.
constexpr int kItemsBetweenLooks = 16;
// The longest the window's thread spends deleting an old drawing at a time.
constexpr int kDiscardSliceMs = 2;

// The way from the start, drawn over the map.
const QColor kPathInk(20, 110, 220);
constexpr qreal kPathWidth = 4;
// A group's box over a map zoomed out.
const QColor kGroupInk(30, 60, 140);
const QColor kGroupPaper(200, 215, 250, 150);
constexpr qreal kGroupMargin = 12;

// A location where random games ended.
const QColor kEndingInk(0, 120, 60);
constexpr qreal kEndingWidth = 3;

// A node whose name holds the search text.
const QColor kFoundPaper(255, 170, 60);

// Text under this many pixels high cannot be read.
constexpr qreal kLegibleHeight = 4;
// The size of the names in the frames; captions are smaller.
constexpr qreal kNamePoints = 10;

bool paintedByPicture(const QGraphicsItem *item)
{
    const auto *scene = static_cast<const MapScene *>(item->scene());
    return scene && scene->paintedByPicture(item);
}

// A frame or line of the map, left to the scene's picture while the view
// paints from it.
template<class Shape>
class MapShape : public Shape
{
public:
    using Shape::Shape;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        if (!paintedByPicture(this))
            Shape::paint(painter, option, widget);
    }
};

// An edge's line with its arrow head, one item for both: a large map has
// thousands, and a view spends time on every item it goes through.
class MapLine : public MapShape<QGraphicsPathItem>
{
public:
    MapLine(const QPainterPath &path, const std::optional<QPolygonF> &arrow, const QColor &ink)
        : MapShape<QGraphicsPathItem>(path)
        , m_arrow(arrow.value_or(QPolygonF()))
        , m_arrowInk(ink)
        // The head's outline is drawn one unit wide.
        , m_arrowBox(m_arrow.boundingRect().adjusted(-1, -1, 1, 1))
    {}

    QRectF boundingRect() const override
    {
        const QRectF line = QGraphicsPathItem::boundingRect();
        return m_arrow.isEmpty() ? line : line | m_arrowBox;
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        if (paintedByPicture(this))
            return;
        QGraphicsPathItem::paint(painter, option, widget);
        if (m_arrow.isEmpty())
            return;
        painter->setPen(QPen(m_arrowInk, 1.0));
        painter->setBrush(m_arrowInk);
        painter->drawPolygon(m_arrow);
    }

private:
    QPolygonF m_arrow;
    QColor m_arrowInk;
    QRectF m_arrowBox;
};

// A caption or name that is not drawn while the view is zoomed out so far
// that it could not be read: a whole large map in view would spend most of
// its drawing time on glyphs a pixel or two high. It is laid out once, when
// made, not at every painting as a plain text item is: shaping the text is
// what its painting would spend most on.
class MapText : public QGraphicsSimpleTextItem
{
public:
    MapText(const QString &text, const QFont &font, const QBrush &ink, QGraphicsItem *parent)
        : QGraphicsSimpleTextItem(parent)
    {
        // The font first: the item measures its text whenever either changes.
        setFont(font);
        setText(text);
        setBrush(ink);
        QString lines = text;
        lines.replace(u'\n', QChar::LineSeparator);
        m_layout.setText(lines);
        m_layout.setFont(font);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout.endLayout();
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const qreal scale
            = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
        if (scale * boundingRect().height() < kLegibleHeight || paintedByPicture(this))
            return;
        painter->setFont(font());
        QPen ink;
        ink.setBrush(brush());
        painter->setPen(ink);
        painter->setBrush(Qt::NoBrush);
        m_layout.draw(painter, QPointF(0, 0));
    }

private:
    QTextLayout m_layout;
};

// The number an item or the nearest of its parents holds under `key`, or -1.
int numberUp(const QGraphicsItem *item, int key)
{
    for (; item; item = item->parentItem()) {
        const QVariant number = item->data(key);
        if (number.isValid())
            return number.toInt();
    }
    return -1;
}

QFont mapFont(qreal pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    return font;
}

// A text item for a caption: centred on its place, shrunk to fit its width.
QGraphicsSimpleTextItem *
textItem(const MapDrawing::Caption &caption, const QFont &font, QGraphicsItem *parent)
{
    auto *item = new MapText(caption.text, font, caption.ink, parent);
    const QRectF box = item->boundingRect();
    const qreal scale
        = caption.width > 0 && box.width() > caption.width ? caption.width / box.width() : 1.0;
    item->setScale(scale);
    item->setPos(caption.centre - QPointF(box.width() * scale / 2, box.height() * scale / 2));
    return item;
}

} // namespace

MapScene::MapScene(QObject *parent)
    : QGraphicsScene(parent)
    , m_nameFont(mapFont(kNamePoints))
    , m_captionFont(mapFont(8))
{
    setBackgroundBrush(Qt::white);
    // Thousands of static items: a linear index is quicker to build than
    // the tree, and lookups happen only on clicks.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    m_nextDiscard.setSingleShot(true);
    m_nextDiscard.setInterval(0);
    connect(&m_nextDiscard, &QTimer::timeout, this, &MapScene::discardSome);
}

MapScene::~MapScene() = default;

void MapScene::setPicture(std::shared_ptr<const MapPicture> picture)
{
    m_picture = std::move(picture);
    update();
}

bool MapScene::paintedByPicture(const QGraphicsItem *item) const
{
    if (!m_pictureShown)
        return false;
    // The marked nodes, the start, the endings and the found ones stay drawn over the
    // picture at every zoom.
    const QGraphicsItem *top = item->topLevelItem();
    if (top->isSelected() || top == nodeItem(m_highlighted))
        return false;
    const int node = top->data(kNodeKey).isValid() ? top->data(kNodeKey).toInt() : -1;
    return node < 0
           || !(m_map->nodes()[node].start || m_found.contains(node) || m_endings.contains(node));
}

qreal MapScene::unreadableBelow()
{
    // Names are the largest text on the map; no text is smaller than its box.
    return kLegibleHeight / QFontMetricsF(mapFont(kNamePoints)).height();
}

QBrush MapScene::nodeBrush(const QuestMap::Node &node, bool highlighted)
{
    return MapDrawing::nodeBrush(node, highlighted);
}

QPen MapScene::nodePen(const QuestMap::Node &node, bool highlighted)
{
    return MapDrawing::nodePen(node, highlighted);
}

void MapScene::begin(std::shared_ptr<const QuestMap> map, const MapDrawing &drawing)
{
    m_map = std::move(map);
    m_highlighted = -1;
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
            auto *frame = new MapShape<QGraphicsPathItem>(shape.outline);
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
                auto *second = new MapShape<QGraphicsPathItem>(shape.inner, frame);
                second->setPen(QPen(shape.ink, 1.0));
            }
            textItem(shape.name, m_nameFont, frame);
            addItem(frame);
            m_topItems.append(frame);
            m_nodeItems.insert(shape.node, frame);
        } else {
            const MapDrawing::Line &shape = drawing.lines[*next - frames];
            auto *line = new MapLine(shape.path, shape.arrow, shape.ink);
            line->setPen(shape.pen);
            line->setZValue(0);
            if (!shape.caption.text.isEmpty())
                textItem(shape.caption, m_captionFont, line);
            addItem(line);
            m_topItems.append(line);
            m_lineItems.insert(shape.edge, line);
        }
    }
    return true;
}

void MapScene::addGroups(const QList<QuestMap::Group> &groups)
{
    m_groups = groups;
    QFont font = m_nameFont;
    font.setBold(true);
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        QRectF around;
        for (int node : std::as_const(m_groups[g].nodes)) {
            if (const QGraphicsPathItem *item = nodeItem(node))
                around |= item->sceneBoundingRect();
        }
        if (around.isEmpty())
            continue;
        around.adjust(-kGroupMargin, -kGroupMargin, kGroupMargin, kGroupMargin);
        QPainterPath outline;
        outline.addRoundedRect(around, kGroupMargin, kGroupMargin);
        QPen pen(kGroupInk, 2);
        pen.setCosmetic(true);
        auto *box = addPath(outline, pen, QBrush(kGroupPaper));
        box->setData(kGroupKey, int(g));
        box->setZValue(3);
        box->setCursor(Qt::PointingHandCursor);
        box->setToolTip(m_groups[g].name);
        // Its caption stays one size at every zoom: the box is there to be read.
        auto *caption = new QGraphicsSimpleTextItem(
            QStringLiteral("%1 (%2)").arg(m_groups[g].name).arg(m_groups[g].nodes.size()), box);
        caption->setFont(font);
        caption->setBrush(kGroupInk);
        caption->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        caption->setPos(around.topLeft());
        box->setVisible(m_grouped);
        m_groupItems.append(box);
    }
}

void MapScene::setGrouped(bool grouped)
{
    m_grouped = grouped;
    for (QGraphicsItem *box : std::as_const(m_groupItems))
        box->setVisible(grouped);
}

int MapScene::groupOf(const QGraphicsItem *item)
{
    return numberUp(item, kGroupKey);
}

void MapScene::discardInSlices()
{
    qDeleteAll(std::exchange(m_groupItems, {}));
    m_groups.clear();
    m_nodeItems.clear();
    m_lineItems.clear();
    m_found.clear();
    m_endings.clear();
    m_path.clear();
    qDeleteAll(std::exchange(m_pathItems, {}));
    m_highlighted = -1;
    m_nextDiscard.start();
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
        m_nextDiscard.start();
}

int MapScene::nodeOf(const QGraphicsItem *item)
{
    return numberUp(item, kNodeKey);
}

void MapScene::highlight(int node)
{
    if (node == m_highlighted || !m_map)
        return;
    const int old = m_highlighted;
    m_highlighted = node;
    paintNode(old);
    paintNode(node);
}

void MapScene::markFound(const QString &text)
{
    const QList<int> old = std::exchange(m_found, {});
    if (m_map && !text.isEmpty()) {
        const QList<QuestMap::Node> &nodes = m_map->nodes();
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes[i].name.contains(text, Qt::CaseInsensitive) && m_nodeItems.contains(int(i)))
                m_found.append(int(i));
        }
    }
    for (int node : old)
        paintNode(node);
    for (int node : std::as_const(m_found))
        paintNode(node);
}

void MapScene::markEndings(const QStringList &names)
{
    const QList<int> old = std::exchange(m_endings, {});
    if (m_map) {
        const QList<QuestMap::Node> &nodes = m_map->nodes();
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes[i].kind == QuestMap::NodeKind::Location && names.contains(nodes[i].name)
                && m_nodeItems.contains(int(i)))
                m_endings.append(int(i));
        }
    }
    for (int node : old)
        paintNode(node);
    for (int node : std::as_const(m_endings))
        paintNode(node);
}

void MapScene::markPath(const QList<QuestMap::Step> &path)
{
    qDeleteAll(std::exchange(m_pathItems, {}));
    m_path = path;
    const QPen pen(kPathInk, kPathWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Marks of their own over the map's items: a frame and a line stay as
    // the map draws them, and the marks go with the next drawing.
    const auto mark = [&](const QGraphicsPathItem *item) {
        if (!item)
            return;
        auto *over = addPath(item->path(), pen);
        over->setZValue(2);
        over->setAcceptedMouseButtons(Qt::NoButton);
        m_pathItems.append(over);
    };
    for (const QuestMap::Step &step : path) {
        if (m_pathItems.isEmpty())
            mark(nodeItem(step.from));
        mark(lineItem(step.edge));
        mark(nodeItem(step.to));
    }
}

void MapScene::paintNode(int node)
{
    QGraphicsPathItem *item = nodeItem(node);
    if (!item)
        return;
    const QuestMap::Node &shown = m_map->nodes()[node];
    const bool marked = node == m_highlighted;
    QPen pen = nodePen(shown, marked);
    if (!marked && m_endings.contains(node)) {
        pen.setColor(kEndingInk);
        pen.setWidthF(kEndingWidth);
    }
    item->setPen(pen);
    QBrush brush = nodeBrush(shown, marked);
    if (!marked && m_found.contains(node))
        brush = QBrush(kFoundPaper);
    item->setBrush(brush);
}
