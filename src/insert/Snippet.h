#pragma once

#include <QString>

class EditorBuffer;

// The tag of a toolbar entry that a template added: its description, the
// separator "°°°", then the snippet the entry writes. A snippet may mark the
// part to select after writing with the two selection markers.
namespace Snippet {
inline const QString Separator = QStringLiteral("°°°");
inline const QString StartMarker = QStringLiteral("|начало_выделения|");
inline const QString EndMarker = QStringLiteral("|конец_выделения|");

QString makeTag(const QString &description, const QString &snippet);
// The part of a tag before its first separator; the whole tag when it has none.
QString description(const QString &tag);
} // namespace Snippet

// Writes the snippet of `tag` over the selection. Without a start marker the
// caret ends at the start of what was written; with both markers the text
// between them is selected; with only the start marker the caret stands where
// it stood. The markers themselves are not written. A tag without the separator
// writes nothing.
void InsertSnippet(EditorBuffer &buffer, const QString &tag);
