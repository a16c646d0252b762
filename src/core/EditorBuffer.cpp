#include "EditorBuffer.h"

#include "Text.h"

#include <algorithm>

namespace {

// Moves an offset lying between the CR and the LF of a line break onto the CR.
int lineBreakStart(const EditorBuffer &buffer, int offset)
{
    if (offset > 0 && offset < buffer.length() && buffer.textRange(offset - 1, 2) == u"\r\n")
        return offset - 1;
    return offset;
}

} // namespace

int EditorBuffer::find(const QString &what, int start, int end, int flags)
{
    if (what.isEmpty())
        return -1;
    const int length = this->length();
    start = lineBreakStart(*this, std::clamp(start, 0, length));
    end = lineBreakStart(*this, std::clamp(end, 0, length));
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
