/*
 * Moves the selection start to the text's end, then writes there.
 */
#include "insert/EditorAppend.h"

#include "core/EditorBuffer.h"

void appendToEnd(EditorBuffer &buffer, const QString &text)
{
    buffer.setSelStart(buffer.length());
    buffer.setSelText(text);
}
