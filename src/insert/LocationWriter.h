#pragma once

#include <QString>

class EditorBuffer;
class InsertionHost;

// What the location editor writes: a label line ":<name>" and a body at the
// caret, on lines of their own, or, when the label already exists, the existing
// label line selected.
class LocationWriter
{
public:
    // The body the editor starts with.
    static QString initialBody();
    // The body the two check boxes build: "pln " and a line "end".
    static QString body(bool pln, bool end);

    // A line break goes in front of the label when the caret stands inside a
    // line, and behind the body when the caret's line goes on behind it and the
    // body does not end with one. With `pln` checked the caret ends right after
    // the body's first "pln "; otherwise at the start of the body.
    static void write(EditorBuffer &buffer,
                      InsertionHost &host,
                      const QString &name,
                      const QString &body,
                      bool pln);
};
