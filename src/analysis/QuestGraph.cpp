#include "analysis/QuestGraph.h"

#include "analysis/QuestOutline.h"

#include <QHash>
#include <QSet>
#include <QStringList>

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

} // namespace

namespace QuestGraph {

QString dot(QStringView text, const QString &name)
{
    const QuestOutline outline(text);
    const QList<QuestOutline::Location> &locations = outline.locations();

    QStringList lines;
    lines.append(QStringLiteral("digraph %1 {").arg(dotString(name)));
    lines.append(QStringLiteral("    node [shape=box, style=rounded];"));

    // Nodes: the locations, in text order; the first one is where the game starts.
    auto locationNode = [](qsizetype i) {
        return QStringLiteral("L%1").arg(i);
    };
    for (qsizetype i = 0; i < locations.size(); ++i) {
        const QuestOutline::Location &location = locations[i];
        QString label = location.written;
        QString attributes;
        if (location.firstOf >= 0)
            attributes = QStringLiteral(", color=red, fontcolor=red");
        else if (i == 0)
            attributes = QStringLiteral(", peripheries=2");
        lines.append(QStringLiteral("    %1 [label=%2%3];")
                         .arg(locationNode(i), dotString(label), attributes));
    }
    if (outline.hasPreamble())
        lines.append(QStringLiteral("    start [label=\"(начало квеста)\", shape=plaintext];"));

    // Targets that are no location: missing ones in red, computed ones in grey.
    QHash<QString, QString> otherNodes;
    auto otherNode = [&](const QuestOutline::Jump &jump) {
        const QString key = (jump.dynamic ? u'D' : u'M') + jump.target;
        auto it = otherNodes.constFind(key);
        if (it != otherNodes.constEnd())
            return *it;
        const QString id = QStringLiteral("X%1").arg(otherNodes.size());
        otherNodes.insert(key, id);
        lines.append(jump.dynamic ? QStringLiteral("    %1 [label=%2, style=dashed, color=gray, "
                                                   "fontcolor=gray];")
                                        .arg(id, dotString(jump.written))
                                  : QStringLiteral("    %1 [label=%2, color=red, fontcolor=red];")
                                        .arg(id, dotString(jump.written)));
        return id;
    };

    QStringList edges;
    QSet<QString> seen;
    auto edge = [&](const QString &from, const QString &to, const QString &attributes) {
        const QString line
            = QStringLiteral("    %1 -> %2%3;")
                  .arg(from,
                       to,
                       attributes.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(attributes));
        if (!seen.contains(line)) {
            seen.insert(line);
            edges.append(line);
        }
    };
    for (const QuestOutline::Jump &jump : outline.jumps()) {
        const QString from = jump.from < 0 ? QStringLiteral("start") : locationNode(jump.from);
        const int target = jump.location;
        const bool missing = !jump.dynamic && target < 0;
        const QString to = target >= 0 ? locationNode(target) : otherNode(jump);
        QStringList attributes;
        const bool chosen = jump.kind == QuestOutline::JumpKind::Button
                            || jump.kind == QuestOutline::JumpKind::Link || jump.inCode;
        if (chosen) {
            attributes.append(QStringLiteral("label=%1").arg(dotString(jump.caption)));
        } else {
            attributes.append(QStringLiteral("style=dashed"));
            if (jump.kind == QuestOutline::JumpKind::Proc)
                attributes.append(QStringLiteral("label=\"proc\""));
        }
        if (missing)
            attributes.append(QStringLiteral("color=red, fontcolor=red"));
        else if (jump.dynamic)
            attributes.append(QStringLiteral("color=gray"));
        edge(from, to, attributes.join(QLatin1String(", ")));
    }
    // A location without end or goto runs on into the next one.
    if (outline.hasPreamble() && !outline.preambleLeaves() && !locations.isEmpty())
        edge(QStringLiteral("start"), locationNode(0), QStringLiteral("style=dotted"));
    for (qsizetype i = 0; i + 1 < locations.size(); ++i) {
        if (!locations[i].leaves)
            edge(locationNode(i), locationNode(i + 1), QStringLiteral("style=dotted"));
    }
    lines.append(edges);
    lines.append(QStringLiteral("}"));
    return lines.join(u'\n');
}

} // namespace QuestGraph
