#pragma once

#include <QMap>
#include <QString>

// What a test of the quest ran, line by line, for the editor's line-number
// margin: for each line of the text (1-based) that holds a command, how many
// games ran it. A line counted 0 is marked as never run. `label` says where the
// counts come from ("случайные прогоны", "доказано", ...) and is shown with them.
struct LineMarks
{
    QMap<int, quint64> counts;
    QString label;

    bool isEmpty() const { return counts.isEmpty(); }
};
