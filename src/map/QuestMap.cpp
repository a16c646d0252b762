#include "map/QuestMap.h"

#include "analysis/QuestReachability.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <numeric>
#include <queue>
#include <vector>

namespace {

// The character a DOT string shows for `c`: Graphviz takes no NUL and no other
// control character, and a lone surrogate (a file name that is not UTF-8) is no
// character at all.
QChar dotCharacter(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // A line break in a name or caption would end the statement.
    if (c == u'\r' || c == u'\n')
        return QChar(u' ');
    if (c < 0x20 && c != u'\t')
        return QChar(char16_t(0x2400 + c)); // its Control Pictures sign: NUL is U+2400
    if (c == 0x7F)
        return QChar(char16_t(0x2421));
    if (c >= 0x80 && c < 0xA0)
        return QChar(QChar::ReplacementCharacter);
    if (QChar::isHighSurrogate(c)
        && (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode())))
        return QChar(QChar::ReplacementCharacter);
    if (QChar::isLowSurrogate(c) && (i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode())))
        return QChar(QChar::ReplacementCharacter);
    return text[i];
}

// A DOT string: quoted, with its quotes and backslashes escaped and every
// control character shown by a sign.
QString dotString(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = dotCharacter(text, i);
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

QString nodeAttributes(const QuestMap::Node &node)
{
    const QString label = dotString(node.name);
    switch (node.kind) {
    case QuestMap::NodeKind::Location:
        if (node.repeated)
            return QStringLiteral("label=%1, color=red, fontcolor=red").arg(label);
        if (node.start)
            return QStringLiteral("label=%1, peripheries=2").arg(label);
        return QStringLiteral("label=%1").arg(label);
    case QuestMap::NodeKind::Preamble:
        return QStringLiteral("label=%1, shape=plaintext").arg(label);
    case QuestMap::NodeKind::Missing:
        return QStringLiteral("label=%1, color=red, fontcolor=red").arg(label);
    case QuestMap::NodeKind::Computed:
        break;
    }
    return QStringLiteral("label=%1, style=dashed, color=gray, fontcolor=gray").arg(label);
}

QString edgeAttributes(const QuestMap::Edge &edge, bool withLabel)
{
    QStringList attributes;
    switch (edge.style) {
    case QuestMap::EdgeStyle::Solid:
        if (withLabel)
            attributes.append(QStringLiteral("label=%1").arg(dotString(edge.label)));
        break;
    case QuestMap::EdgeStyle::Dashed:
        attributes.append(QStringLiteral("style=dashed"));
        if (withLabel && !edge.label.isEmpty())
            attributes.append(QStringLiteral("label=%1").arg(dotString(edge.label)));
        break;
    case QuestMap::EdgeStyle::Dotted:
        attributes.append(QStringLiteral("style=dotted"));
        break;
    }
    if (edge.missing)
        attributes.append(QStringLiteral("color=red, fontcolor=red"));
    else if (edge.computed)
        attributes.append(QStringLiteral("color=gray"));
    return attributes.join(QLatin1String(", "));
}

} // namespace

QuestMap::QuestMap(const QuestOutline &outline)
{
    const QList<QuestOutline::Location> &locations = outline.locations();
    const QuestReachability reachability(outline);
    m_nodes.reserve(locations.size() + 1);
    m_labelStarts.reserve(locations.size());
    for (qsizetype i = 0; i < locations.size(); ++i) {
        const QuestOutline::Location &location = locations[i];
        Node node;
        node.id = QStringLiteral("L%1").arg(i);
        node.name = location.written;
        node.location = int(i);
        node.repeated = location.firstOf >= 0;
        node.start = i == 0 && !node.repeated;
        node.apart = reachability.groupOf(int(i));
        node.unreachable = node.apart >= 0;
        node.label = location.label;
        if (!location.empty)
            node.lastCommand = location.lastCommand;
        m_nodes.append(node);
        m_labelStarts.append(location.label.start);
    }
    int preamble = -1;
    if (outline.hasPreamble()) {
        preamble = int(m_nodes.size());
        Node node;
        node.kind = NodeKind::Preamble;
        node.id = QStringLiteral("start");
        node.name = QStringLiteral("(начало квеста)");
        m_nodes.append(node);
    }

    // Targets that are no location, one node per target.
    QHash<QString, int> otherNodes;
    auto otherNode = [&](const QuestOutline::Jump &jump) {
        const QString key = (jump.dynamic ? u'D' : u'M') + jump.target;
        auto it = otherNodes.constFind(key);
        if (it != otherNodes.constEnd())
            return *it;
        Node node;
        node.kind = jump.dynamic ? NodeKind::Computed : NodeKind::Missing;
        node.id = QStringLiteral("X%1").arg(otherNodes.size());
        node.name = jump.written.toString();
        node.label = jump.span;
        otherNodes.insert(key, int(m_nodes.size()));
        m_nodes.append(node);
        return int(m_nodes.size() - 1);
    };

    // One jump written many times is drawn once.
    QHash<QString, int> drawn;
    auto addEdge
        = [&](int from, int to, EdgeStyle style, QString label, bool missing, bool computed) {
              const QString key = QStringLiteral("%1>%2>%3>%4")
                                      .arg(from)
                                      .arg(to)
                                      .arg(int(style) * 4 + int(missing) * 2 + int(computed))
                                      .arg(label);
              const auto it = drawn.constFind(key);
              if (it != drawn.constEnd())
                  return *it;
              drawn.insert(key, int(m_edges.size()));
              m_edges.append(Edge{from, to, style, std::move(label), missing, computed});
              return int(m_edges.size() - 1);
          };
    // The player numbers a location's buttons, and apart from them its
    // links, in the order they are written; the code of one button may hold
    // several jumps.
    QHash<int, QStringList> buttonsOf;
    QHash<int, int> linksOf;
    for (const QuestOutline::Jump &jump : outline.jumps()) {
        const int from = jump.from < 0 ? preamble : jump.from;
        const int to = jump.location >= 0 ? jump.location : otherNode(jump);
        const bool chosen = jump.kind == QuestOutline::JumpKind::Button
                            || jump.kind == QuestOutline::JumpKind::Link || jump.inCode;
        QString label;
        if (chosen)
            label = jump.caption.toString();
        else if (jump.kind == QuestOutline::JumpKind::Proc)
            label = QStringLiteral("proc");
        Jump written;
        written.from = from;
        written.to = to;
        written.kind = jump.kind;
        written.inCode = jump.inCode;
        written.caption = jump.caption.toString();
        written.span = jump.span;
        written.edge = addEdge(from,
                               to,
                               chosen ? EdgeStyle::Solid : EdgeStyle::Dashed,
                               label,
                               !jump.dynamic && jump.location < 0,
                               jump.dynamic);
        if (jump.kind == QuestOutline::JumpKind::Link) {
            written.choice = QStringLiteral("L%1").arg(++linksOf[from]);
        } else if (jump.kind == QuestOutline::JumpKind::Button || jump.inCode) {
            QStringList &buttons = buttonsOf[from];
            // Jumps in one button's code share its caption and its number.
            const QString key
                = jump.inCode ? u'C' + written.caption : QString::number(buttons.size());
            qsizetype number = jump.inCode ? buttons.indexOf(key) : -1;
            if (number < 0) {
                buttons.append(key);
                number = buttons.size() - 1;
            }
            written.choice = QString::number(number + 1);
        }
        m_jumps.append(written);
    }
    // A location without end or goto runs on into the next one.
    if (preamble >= 0 && !outline.preambleLeaves() && !locations.isEmpty())
        addEdge(preamble, 0, EdgeStyle::Dotted, QString(), false, false);
    for (qsizetype i = 0; i + 1 < locations.size(); ++i) {
        if (!locations[i].leaves)
            addEdge(int(i), int(i + 1), EdgeStyle::Dotted, QString(), false, false);
    }

    // Links side by side, node by node, both ways.
    m_firstLink.fill(0, m_nodes.size() + 1);
    for (const Edge &edge : std::as_const(m_edges)) {
        ++m_firstLink[edge.from + 1];
        ++m_firstLink[edge.to + 1];
    }
    std::partial_sum(m_firstLink.begin(), m_firstLink.end(), m_firstLink.begin());
    m_links.resize(m_firstLink.back());
    QList<int> at(m_firstLink.begin(), m_firstLink.end() - 1);
    for (const Edge &edge : std::as_const(m_edges)) {
        m_links[at[edge.from]++] = edge.to;
        m_links[at[edge.to]++] = edge.from;
    }
}

int QuestMap::nodeAt(int offset) const
{
    const auto after = std::upper_bound(m_labelStarts.begin(), m_labelStarts.end(), offset);
    if (after == m_labelStarts.begin()) {
        // Before the first label: the commands there, when there are any.
        const int preamble = int(m_labelStarts.size());
        return preamble < m_nodes.size() && m_nodes[preamble].kind == NodeKind::Preamble ? preamble
                                                                                         : -1;
    }
    return int(after - m_labelStarts.begin()) - 1;
}

QList<int> QuestMap::jumpsInto(int node) const
{
    QList<int> into;
    for (qsizetype i = 0; i < m_jumps.size(); ++i) {
        if (m_jumps[i].to == node)
            into.append(int(i));
    }
    return into;
}

int QuestMap::startNode() const
{
    const int preamble = int(m_labelStarts.size());
    if (preamble < m_nodes.size() && m_nodes[preamble].kind == NodeKind::Preamble)
        return preamble;
    return m_labelStarts.isEmpty() ? -1 : 0;
}

QList<QuestMap::Step> QuestMap::pathFromStart(int node) const
{
    const int start = startNode();
    if (start < 0 || node < 0 || node >= m_nodes.size() || node == start)
        return {};
    // The ways out of each node: its jumps, and running on into the next
    // location (a dotted edge).
    QList<QList<Step>> out(m_nodes.size());
    for (qsizetype i = 0; i < m_jumps.size(); ++i) {
        const Jump &jump = m_jumps[i];
        if (jump.from >= 0)
            out[jump.from].append(Step{jump.from, jump.to, int(i), jump.edge});
    }
    for (qsizetype i = 0; i < m_edges.size(); ++i) {
        if (m_edges[i].style == EdgeStyle::Dotted)
            out[m_edges[i].from].append(Step{m_edges[i].from, m_edges[i].to, -1, int(i)});
    }
    // Fewest choices first, then fewest steps: a search by cost, where a
    // step the game makes by itself costs one step and a choice more than
    // any number of those.
    const qint64 kChoice = qint64(m_nodes.size()) + 1;
    QList<qint64> cost(m_nodes.size(), std::numeric_limits<qint64>::max());
    QList<Step> reachedBy(m_nodes.size());
    using Entry = std::pair<qint64, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    cost[start] = 0;
    queue.push({0, start});
    while (!queue.empty()) {
        const auto [at, from] = queue.top();
        queue.pop();
        if (at != cost[from])
            continue;
        if (from == node)
            break;
        for (const Step &step : std::as_const(out[from])) {
            const bool choice = step.jump >= 0 && !m_jumps[step.jump].choice.isEmpty();
            const qint64 next = at + 1 + (choice ? kChoice : 0);
            if (next < cost[step.to]) {
                cost[step.to] = next;
                reachedBy[step.to] = step;
                queue.push({next, step.to});
            }
        }
    }
    if (cost[node] == std::numeric_limits<qint64>::max())
        return {};
    QList<Step> path;
    for (int at = node; at != start; at = reachedBy[at].from)
        path.prepend(reachedBy[at]);
    return path;
}

QStringList QuestMap::choicesOf(const QList<Step> &path) const
{
    QStringList choices;
    for (const Step &step : path) {
        if (step.jump >= 0 && !m_jumps[step.jump].choice.isEmpty())
            choices.append(m_jumps[step.jump].choice);
    }
    return choices;
}

QString QuestMap::namePrefix(const QString &name)
{
    const QString key = name.trimmed().toLower();
    for (qsizetype i = 1; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c == u'_' || c == u'-' || c == u'.' || c == u' ')
            return key.left(i);
    }
    qsizetype end = key.size();
    while (end > 0 && key[end - 1].isDigit())
        --end;
    return end == key.size() ? QString() : key.left(end);
}

QList<QuestMap::Group> QuestMap::groups(int smallest) const
{
    QList<Group> found;
    QHash<QString, qsizetype> byKey;
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        const Node &node = m_nodes[i];
        if (node.kind != NodeKind::Location)
            continue;
        QString key;
        QString name;
        if (node.apart >= 0) {
            key = QStringLiteral("#%1").arg(node.apart);
            name = QStringLiteral("недостижимые %1").arg(node.apart + 1);
        } else {
            key = namePrefix(node.name);
            if (key.isEmpty())
                continue;
            name = key + u'*';
        }
        auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            it = byKey.insert(key, found.size());
            found.append(Group{name, {}});
        }
        found[*it].nodes.append(int(i));
    }
    found.removeIf([smallest](const Group &group) { return group.nodes.size() < smallest; });
    return found;
}

QList<int> QuestMap::neighbourhood(int node, int steps) const
{
    QList<int> found;
    if (node < 0 || node >= m_nodes.size())
        return found;
    QSet<int> seen{node};
    found.append(node);
    qsizetype from = 0;
    for (int step = 0; step < steps; ++step) {
        const qsizetype to = found.size();
        for (qsizetype k = from; k < to; ++k) {
            const int n = found[k];
            for (int l = m_firstLink[n]; l < m_firstLink[n + 1]; ++l) {
                if (!seen.contains(m_links[l])) {
                    seen.insert(m_links[l]);
                    found.append(m_links[l]);
                }
            }
        }
        from = to;
    }
    return found;
}

QString QuestMap::dot(const QString &name) const
{
    return writeDot(name,
                    QList<bool>(m_nodes.size(), true),
                    QList<bool>(m_edges.size(), true),
                    DotFor::Reading);
}

QString QuestMap::layoutDot(const QList<int> &nodes) const
{
    QList<int> order = nodes;
    if (order.isEmpty()) {
        // The game starts with the commands before the first label, if any.
        order.reserve(m_nodes.size());
        const int preamble = int(m_labelStarts.size());
        const bool hasPreamble
            = preamble < m_nodes.size() && m_nodes[preamble].kind == NodeKind::Preamble;
        if (hasPreamble)
            order.append(preamble);
        for (int i = 0; i < m_nodes.size(); ++i) {
            if (!hasPreamble || i != preamble)
                order.append(i);
        }
    }
    QList<bool> shown(m_nodes.size(), false);
    for (int node : std::as_const(order))
        shown[node] = true;
    QList<bool> edges(m_edges.size(), false);
    QList<QList<int>> out(m_nodes.size());
    int count = 0;
    for (qsizetype i = 0; i < m_edges.size(); ++i) {
        const Edge &edge = m_edges[i];
        if (shown[edge.from] && shown[edge.to]) {
            edges[i] = true;
            out[edge.from].append(int(i));
            ++count;
        }
    }
    const bool few = count <= kFewEdges;
    if (!few) {
        // Layers by the fewest jumps from the first node; what it does not
        // reach grows from its own first node.
        QList<int> layer(m_nodes.size(), -1);
        QList<int> queue;
        for (int root : std::as_const(order)) {
            if (layer[root] >= 0)
                continue;
            layer[root] = 0;
            queue = {root};
            for (qsizetype k = 0; k < queue.size(); ++k) {
                for (int e : std::as_const(out[queue[k]])) {
                    const int to = m_edges[e].to;
                    if (layer[to] < 0) {
                        layer[to] = layer[queue[k]] + 1;
                        queue.append(to);
                    }
                }
            }
        }
        for (qsizetype i = 0; i < m_edges.size(); ++i) {
            if (edges[i])
                edges[i] = layer[m_edges[i].to] == layer[m_edges[i].from] + 1;
        }
    }
    return writeDot(
        QStringLiteral("map"), shown, edges, few ? DotFor::Layout : DotFor::QuickLayout);
}

QString QuestMap::writeDot(const QString &name,
                           const QList<bool> &shownNodes,
                           const QList<bool> &shownEdges,
                           DotFor use) const
{
    QStringList lines;
    lines.append(QStringLiteral("digraph %1 {").arg(dotString(name)));
    lines.append(QStringLiteral("    node [shape=box, style=rounded];"));
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        if (shownNodes[i])
            lines.append(
                QStringLiteral("    %1 [%2];").arg(m_nodes[i].id, nodeAttributes(m_nodes[i])));
    }
    for (qsizetype i = 0; i < m_edges.size(); ++i) {
        if (!shownEdges[i])
            continue;
        const Edge &edge = m_edges[i];
        QStringList attributes{edgeAttributes(edge, use != DotFor::QuickLayout)};
        if (use != DotFor::Reading)
            attributes.append(QStringLiteral("id=\"E%1\"").arg(i));
        attributes.removeAll(QString());
        lines.append(QStringLiteral("    %1 -> %2 [%3];")
                         .arg(m_nodes[edge.from].id,
                              m_nodes[edge.to].id,
                              attributes.join(QLatin1String(", "))));
    }
    lines.append(QStringLiteral("}"));
    return lines.join(u'\n');
}
