#pragma once

#include <QString>
#include <QStringList>

class EditorBuffer;

// The 29 URQ keywords of the toolbar, and what an entry of the toolbar does:
// the text a click writes and the help line a hover shows, both chosen by the
// entry's caption. An entry whose caption is no keyword works from its tag
// (a template's description and snippet).
class Keywords
{
public:
    // What is left for the toolbar to do after a click.
    enum class Click {
        Nothing,            // nothing was written
        Written,            // text was written
        InventoryWritten,   // "inv+ " was written: an inventory refresh is due
        OpenLocationEditor, // ":" writes through the location editor
        OpenLinkEditor,     // "btn" writes through the link editor
    };

    // The keywords, index 0 to 28.
    static const QStringList &table();

    // Writes what a click on the entry writes, over the buffer's selection.
    static Click click(EditorBuffer &buffer, const QString &caption, const QString &tag);

    // The help line for the entry; for a template's entry its description.
    static QString helpText(const QString &caption, const QString &tag);
};
