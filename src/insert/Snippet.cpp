#include "insert/Snippet.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"

#include <algorithm>

QString Snippet::makeTag(const QString &description, const QString &snippet)
{
    return description + Separator + snippet;
}

QString Snippet::description(const QString &tag)
{
    const qsizetype at = tag.indexOf(Separator);
    return at < 0 ? tag : tag.left(at);
}

void InsertSnippet(EditorBuffer &buffer, const QString &tag)
{
    const qsizetype separator = tag.indexOf(Snippet::Separator);
    if (separator < 0)
        return;
    // Offsets below count line ends as the buffer does, as CR LF.
    QString snippet = normalizeLineEnds(QStringView(tag).sliced(separator + 3));

    qsizetype start = 0;
    qsizetype length = 0;
    // The start marker is looked for as written; once found, both markers are
    // removed in any letter case.
    const qsizetype startAt = snippet.indexOf(Snippet::StartMarker);
    if (startAt >= 0) {
        start = startAt;
        snippet.remove(Snippet::StartMarker, Qt::CaseInsensitive);
        const qsizetype endAt = snippet.indexOf(Snippet::EndMarker);
        if (endAt >= 0) {
            // An end marker in front of the start marker selects nothing.
            length = std::max<qsizetype>(0, endAt - start);
            snippet.remove(Snippet::EndMarker, Qt::CaseInsensitive);
        }
        // Removing stray end markers in front of the start may have shortened the text.
        start = std::min(start, snippet.size());
        length = std::min(length, snippet.size() - start);
    }

    const int at = buffer.selStart();
    buffer.setSelText(snippet);
    buffer.setSelStart(at + int(start));
    buffer.setSelLength(int(length));
}
