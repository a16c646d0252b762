#pragma once

#include <QString>

class EditorBuffer;

// Adds `text` at the very end of the buffer's text. The result is the whole
// text set anew to the old text + `text`, but the editor keeps its undo steps
// and lays out only what was added. The caret ends behind the added text.
void appendToEnd(EditorBuffer &buffer, const QString &text);
