#pragma once

#include "panels/LabelScan.h"

#include <QString>
#include <QStringView>

#include <optional>

class EditorBuffer;
class InsertionHost;

// What the link editor writes: the command "btn <name>, <caption>" at the
// caret and, when asked to, a new location for the name at the end of the
// quest unless a label line ":<name>" already exists.
class LinkWriter
{
public:
    struct Link
    {
        QString name;    // the label the link points to, as typed
        QString caption; // the link's caption, as typed
        bool create = false;
        QString body; // the new location's lines below its label line
    };

    static QString command(const Link &link);
    // The label line of the new location.
    static QString labelLine(const QString &name);
    // The first line of `text` that is the label line of `name`: the whole line,
    // without the spaces at its ends, in any letter case; the last line counts
    // whether a line break ends it or not. The span runs from the colon to the
    // line's end, its line break left out.
    static std::optional<TextSpan> findLabelLine(QStringView text, const QString &name);

    // Writes the link over the selection (the caret ends behind it); with
    // `create`, appends the location when no line of the text is its label line
    // (findLabelLine) and refreshes the label panel.
    static void write(EditorBuffer &buffer, InsertionHost &host, const Link &link);
};
