#include "EditorBuffer.h"

#include "Text.h"

void EditorBuffer::replaceAsEdit(const QList<Replacement> &replacements)
{
    const QString old = text();
    QString changed;
    changed.reserve(old.size());
    int at = 0;
    int caret = selStart();
    const int keptCaret = caret;
    for (const Replacement &r : replacements) {
        changed.append(QStringView(old).mid(at, r.start - at));
        changed.append(r.text);
        at = r.start + r.length;
        if (r.start + r.length <= keptCaret)
            caret += int(r.text.size()) - r.length;
    }
    changed.append(QStringView(old).mid(at));
    replaceTextAsEdit(std::move(changed));
    setSelStart(caret);
}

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
