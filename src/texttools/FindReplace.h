#pragma once

#include "core/EditorBuffer.h"

#include <QString>
#include <QStringView>

class Dialogs;

// Searching and replacing in the editor buffer, behind the find dialog and
// "Искать дальше". The searches ignore letter case; replacing everything does not.

// Characters that end a word for ActiveText: codes 9 to 64 (tab, line breaks,
// blank, digits, punctuation, "@") and 91 to 96 ("[", "\", "]", "^", "_", "`").
bool isWordSeparator(QChar ch);

// The word that ends at the caret of `contrL` (its selection start): the run of
// word characters around the character just left of the caret, "" when that
// character is a separator or the caret stands at 0. With `SelectIt` the word is
// selected and the buffer gets the focus. Reads only the text near the caret.
QString ActiveText(EditorBuffer &contrL, bool SelectIt);

// Offset of the first match of `what` (ignoring case) at or after `start`, or,
// when there is none, from the top of the text; -1 when there is none at all.
// With EditorBuffer::NoFlags the match is selected; by default nothing is.
int findWrapping(EditorBuffer &buffer,
                 const QString &what,
                 int start,
                 int flags = EditorBuffer::NoHighlight);

// Whether the buffer's selection is an occurrence of `what`, as a search selects
// it: the same text, ignoring letter case.
bool selectionIsMatch(const EditorBuffer &buffer, const QString &what);

// Replaces every occurrence of `what` (letter case counting) by `with`, left to
// right and without looking into replaced text. The buffer is written once, the
// span from the first match to the end of the last, so the editor takes it as
// one undo step; the caret then stands at 0. Returns how many were replaced.
int replaceAll(EditorBuffer &buffer, const QString &what, const QString &with);

// "Искать дальше": selects the next match of `what` behind the selection,
// wrapping to the top, and gives the buffer the focus; reports an empty text, an
// empty search text and a search text that occurs nowhere in message boxes.
void findNextReporting(EditorBuffer &buffer, Dialogs &dialogs, const QString &what);
