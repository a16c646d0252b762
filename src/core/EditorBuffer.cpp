#include "EditorBuffer.h"

#include "Text.h"

int EditorBuffer::find(const QString &what, int start, int end, int flags)
{
    if (what.isEmpty())
        return -1;
    start = validOffset(start);
    end = validOffset(end);
    if (end - start < what.size())
        return -1;
    const int at = findNoCase(textRange(start, end - start), what);
    if (at < 0)
        return -1;
    const int found = start + at;
    if (!(flags & NoHighlight)) {
        setSelStart(found);
        setSelLength(int(what.size()));
    }
    return found;
}
