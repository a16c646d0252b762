#pragma once

class EditorBuffer;
class QWidget;

// Selects `length` characters at `start` in the editor, brings them to the
// middle of its view (a tool window may stand over its lower part) and gives
// the main window and the editor the keyboard: where the check window and the
// map send the author.
void jumpToSpan(EditorBuffer &buffer, QWidget *mainWindow, int start, int length);

// The same for the whole of a line (1-based, clamped to the text's lines), its
// line break left out: where the play-testing windows send the author.
void jumpToLine(EditorBuffer &buffer, QWidget *mainWindow, int line);
