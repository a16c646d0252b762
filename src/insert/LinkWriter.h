#pragma once

#include <QString>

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

    // Writes the link over the selection (the caret ends behind it); with
    // `create`, appends the location when ":<name>" followed by CR is found
    // nowhere in the text (in any letter case) and refreshes the label panel.
    static void write(EditorBuffer &buffer, InsertionHost &host, const Link &link);
};
