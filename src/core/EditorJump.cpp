#include "core/EditorJump.h"

#include "core/EditorBuffer.h"

#include <QWidget>

void jumpToSpan(EditorBuffer &buffer, QWidget *mainWindow, int start, int length)
{
    buffer.setSelStart(start);
    buffer.setSelLength(length);
    buffer.centreCaret();
    if (mainWindow) {
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    buffer.setFocus();
}
