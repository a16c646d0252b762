#include "core/EditorJump.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"

#include <QWidget>

#include <algorithm>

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

void jumpToLine(EditorBuffer &buffer, QWidget *mainWindow, int sourceLine)
{
    const QString text = buffer.text();
    const QList<qsizetype> starts = lineStarts(text);
    const qsizetype line = std::clamp<qsizetype>(sourceLine, 1, starts.size()) - 1;
    const qsizetype start = starts[line];
    qsizetype end = line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
    end = std::max(end, start);
    jumpToSpan(buffer, mainWindow, int(start), int(end - start));
}
