#include "map/MapDrawing.h"

#include <QLineF>
#include <QtMath>

#include <optional>

namespace {

constexpr qreal kCornerRadius = 6;
constexpr qreal kInnerFrameInset = 4;
constexpr qreal kArrowLength = 9;
constexpr qreal kArrowHalfWidth = 3.5;

const QColor kInk(Qt::black);
const QColor kRed(200, 0, 0);
const QColor kGrey(150, 150, 150);
const QColor kPaper(Qt::white);
const QColor kGreyPaper(232, 232, 232);
const QColor kHighlightPaper(255, 232, 128);

QColor inkOf(const QuestMap::Node &node)
{
    if (node.repeated || node.kind == QuestMap::NodeKind::Missing)
        return kRed;
    if (node.unreachable || node.kind == QuestMap::NodeKind::Computed)
        return kGrey;
    return kInk;
}

QColor inkOf(const QuestMap::Edge &edge, const QuestMap::Node &from)
{
    if (edge.missing)
        return kRed;
    if (edge.computed || from.unreachable)
        return kGrey;
    return kInk;
}

Qt::PenStyle penStyleOf(QuestMap::EdgeStyle style)
{
    switch (style) {
    case QuestMap::EdgeStyle::Solid:
        break;
    case QuestMap::EdgeStyle::Dashed:
        return Qt::DashLine;
    case QuestMap::EdgeStyle::Dotted:
        return Qt::DotLine;
    }
    return Qt::SolidLine;
}

QPainterPath splinePath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    qsizetype k = 1;
    for (; k + 2 < points.size(); k += 3)
        path.cubicTo(points[k], points[k + 1], points[k + 2]);
    for (; k < points.size(); ++k)
        path.lineTo(points[k]);
    return path;
}

QPolygonF arrowHead(QPointF from, QPointF tip)
{
    QLineF line(tip, from);
    if (line.length() < 0.01)
        return {};
    line.setLength(kArrowLength);
    const QPointF back = line.p2();
    const QLineF normal = line.normalVector();
    const QPointF side = (normal.p2() - normal.p1()) * (kArrowHalfWidth / kArrowLength);
    return QPolygonF({tip, back + side, back - side, tip});
}

struct EdgeRoute
{
    QPainterPath path;
    QPointF arrowFrom; // the arrow head points from here to its tip
    std::optional<QPointF> arrowTip;
    std::optional<QPointF> labelAt;
};

// Where the line from the middle of `box` towards `towards` leaves it.
QPointF borderPoint(const QRectF &box, QPointF towards)
{
    const QPointF centre = box.center();
    const QPointF d = towards - centre;
    if (qFuzzyIsNull(d.x()) && qFuzzyIsNull(d.y()))
        return centre;
    const qreal tx = qFuzzyIsNull(d.x()) ? 1e9 : box.width() / 2 / qAbs(d.x());
    const qreal ty = qFuzzyIsNull(d.y()) ? 1e9 : box.height() / 2 / qAbs(d.y());
    return centre + d * qMin(qMin(tx, ty), 1.0);
}

// An edge that the layout did not route: a gentle curve between the two
// frames (bent to one side, so that jumps there and back stay apart), or a
// loop beside a frame that leads to itself.
EdgeRoute shortRoute(const QRectF &from, const QRectF &to)
{
    EdgeRoute route;
    if (from == to) {
        const QPointF start(from.right(), from.center().y() - from.height() / 4);
        const QPointF end(from.right(), from.center().y() + from.height() / 4);
        const qreal reach = from.height();
        route.path.moveTo(start);
        route.path.cubicTo(
            start + QPointF(reach, -reach / 2), end + QPointF(reach, reach / 2), end);
        route.arrowFrom = end + QPointF(reach / 2, reach / 4);
        route.arrowTip = end;
        route.labelAt = QPointF(from.right() + reach * 0.8, from.center().y());
        return route;
    }
    const QPointF a = from.center();
    const QPointF b = to.center();
    const QPointF middle = (a + b) / 2;
    const QLineF normal = QLineF(a, b).normalVector();
    const QPointF bend = (normal.p2() - normal.p1()) * 0.15;
    const QPointF control = middle + bend;
    const QPointF start = borderPoint(from, control);
    const QPointF end = borderPoint(to, control);
    route.path.moveTo(start);
    route.path.quadTo(control, end);
    route.arrowFrom = control;
    route.arrowTip = end;
    route.labelAt = route.path.pointAtPercent(0.5);
    return route;
}

} // namespace

QBrush MapDrawing::nodeBrush(const QuestMap::Node &node, bool highlighted)
{
    if (highlighted)
        return kHighlightPaper;
    if (node.kind == QuestMap::NodeKind::Preamble)
        return Qt::NoBrush;
    return node.unreachable ? kGreyPaper : kPaper;
}

QPen MapDrawing::nodePen(const QuestMap::Node &node, bool highlighted)
{
    if (node.kind == QuestMap::NodeKind::Preamble && !highlighted)
        return Qt::NoPen;
    QPen pen(inkOf(node), highlighted ? 2.5 : 1.0);
    if (node.kind == QuestMap::NodeKind::Computed)
        pen.setStyle(Qt::DashLine);
    return pen;
}

MapDrawing MapDrawing::of(const QuestMap &map, const MapLayout &layout)
{
    MapDrawing drawing;
    const QList<QuestMap::Node> &nodes = map.nodes();
    // The outline box of each node drawn, by node.
    QHash<int, QRectF> boxes;
    boxes.reserve(layout.nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QuestMap::Node &node = nodes[i];
        const auto placed = layout.nodes.constFind(node.id);
        if (placed == layout.nodes.constEnd())
            continue;
        const QRectF box = *placed;
        Frame frame;
        frame.node = int(i);
        frame.outline.addRoundedRect(box, kCornerRadius, kCornerRadius);
        frame.pen = nodePen(node, false);
        frame.brush = nodeBrush(node, false);
        frame.ink = inkOf(node);
        if (node.start) {
            const QRectF innerBox = box.adjusted(
                kInnerFrameInset, kInnerFrameInset, -kInnerFrameInset, -kInnerFrameInset);
            frame.inner.addRoundedRect(innerBox, kCornerRadius - 2, kCornerRadius - 2);
        }
        const qreal room = box.width() - 2 * (node.start ? 2 * kInnerFrameInset : kInnerFrameInset);
        frame.name = Caption{node.name, frame.ink, box.center(), room};
        boxes.insert(int(i), frame.outline.boundingRect());
        drawing.frames.append(std::move(frame));
    }

    const QList<QuestMap::Edge> &edges = map.edges();
    for (qsizetype i = 0; i < edges.size(); ++i) {
        const QuestMap::Edge &edge = edges[i];
        const auto from = boxes.constFind(edge.from);
        const auto to = boxes.constFind(edge.to);
        if (from == boxes.constEnd() || to == boxes.constEnd())
            continue;
        // Graphviz routes the edges that shape the layout; the others go
        // the short way.
        const auto placed = layout.edges.constFind(int(i));
        EdgeRoute route = placed != layout.edges.constEnd() && !placed->points.isEmpty()
                              ? EdgeRoute{splinePath(placed->points),
                                          placed->points.last(),
                                          placed->arrowTip,
                                          placed->labelAt}
                              : shortRoute(*from, *to);
        if (!route.labelAt)
            route.labelAt = route.path.pointAtPercent(0.5);
        Line line;
        line.edge = int(i);
        line.ink = inkOf(edge, nodes[edge.from]);
        line.pen = QPen(line.ink, 1.0, penStyleOf(edge.style));
        if (route.arrowTip)
            line.arrow = arrowHead(route.arrowFrom, *route.arrowTip);
        if (!edge.label.isEmpty() && route.labelAt)
            line.caption = Caption{edge.label, line.ink, *route.labelAt, 0};
        line.path = std::move(route.path);
        drawing.lines.append(std::move(line));
    }
    drawing.box = layout.box.adjusted(-10, -10, 10, 10);
    return drawing;
}
