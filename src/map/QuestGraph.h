#pragma once

#include <QString>
#include <QStringView>

// The map of a quest as a Graphviz DOT graph: a node for every location,
// labelled with its name; an edge for every jump (buttons and links solid and
// labelled with their captions, goto and proc dashed, running on into the next
// location dotted); missing targets red, targets computed at run time grey.
// Widget-free.
namespace QuestGraph {

// `name` becomes the graph's name (the quest's file name, say).
QString dot(QStringView text, const QString &name);

} // namespace QuestGraph
