#include "map/MapLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

constexpr double kPointsPerInch = 72.0;

std::optional<QPointF> pointOf(QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    bool okX = false;
    bool okY = false;
    const double x = text.left(comma).toDouble(&okX);
    const double y = text.mid(comma + 1).toDouble(&okY);
    if (!okX || !okY)
        return std::nullopt;
    return QPointF(x, y);
}

} // namespace

std::optional<MapLayout> MapLayout::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject graph = document.object();

    const QStringList box = graph.value(QLatin1String("bb")).toString().split(u',');
    if (box.size() != 4)
        return std::nullopt;
    MapLayout layout;
    const double height = box[3].toDouble();
    layout.box = QRectF(0, 0, box[2].toDouble(), height);
    // Graphviz counts y upwards.
    auto flipped = [height](QPointF p) {
        return QPointF(p.x(), height - p.y());
    };

    const QJsonArray objects = graph.value(QLatin1String("objects")).toArray();
    for (const QJsonValue &value : objects) {
        const QJsonObject node = value.toObject();
        const std::optional<QPointF> centre = pointOf(node.value(QLatin1String("pos")).toString());
        if (!centre)
            continue;
        const double width
            = node.value(QLatin1String("width")).toString().toDouble() * kPointsPerInch;
        const double tall
            = node.value(QLatin1String("height")).toString().toDouble() * kPointsPerInch;
        const QPointF at = flipped(*centre);
        layout.nodes.insert(node.value(QLatin1String("name")).toString(),
                            QRectF(at.x() - width / 2, at.y() - tall / 2, width, tall));
    }

    const QJsonArray edges = graph.value(QLatin1String("edges")).toArray();
    for (const QJsonValue &value : edges) {
        const QJsonObject edge = value.toObject();
        const QString id = edge.value(QLatin1String("id")).toString();
        bool ok = false;
        const int index = id.startsWith(u'E') ? id.mid(1).toInt(&ok) : -1;
        if (!ok)
            continue;
        EdgePath path;
        // "e,x,y x,y x,y ...": an arrow head at the end, then the spline
        // ("s,x,y" would put one at the start; the map draws none there).
        const QStringList parts
            = edge.value(QLatin1String("pos")).toString().split(u' ', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            if (part.startsWith(QLatin1String("e,"))) {
                if (const std::optional<QPointF> p = pointOf(QStringView(part).mid(2)))
                    path.arrowTip = flipped(*p);
            } else if (!part.startsWith(QLatin1String("s,"))) {
                if (const std::optional<QPointF> p = pointOf(part))
                    path.points.append(flipped(*p));
            }
        }
        if (const std::optional<QPointF> label
            = pointOf(edge.value(QLatin1String("lp")).toString()))
            path.labelAt = flipped(*label);
        layout.edges.insert(index, path);
    }
    return layout;
}
