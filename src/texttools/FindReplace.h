#pragma once

#include "core/EditorBuffer.h"
#include "core/TextSpan.h"

#include <QList>
#include <QRegularExpression>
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

// The find window's two switches beside its fields. Without either a search
// text is plain text, matched as the searches above always matched it.
struct FindOptions
{
    bool regularExpression = false; // "Регулярное выражение"
    bool wholeWord = false; // "Слово целиком": no letter, digit or "_" on either side
    bool any() const { return regularExpression || wholeWord; }
};

// The pattern `what` makes under `options`: a Perl-style expression, or the
// text itself escaped; held to whole words when asked; a line break in it
// matches CR LF (typed into an expression, it is CR LF too). Letter case is ignored unless
// `matchCase`. An invalid expression gives a pattern whose isValid() is false.
QRegularExpression findPattern(const QString &what, FindOptions options, bool matchCase = false);

// Every non-empty match of `what` in `text`, left to right, none overlapping,
// ignoring letter case; nothing for an empty `what` or an invalid expression.
QList<TextSpan> findAll(const QString &text, const QString &what, FindOptions options = {});

// Offset of the first match of `what` (ignoring case) at or after `start`, or,
// when there is none, from the top of the text; -1 when there is none at all.
// With EditorBuffer::NoFlags the match is selected; by default nothing is.
// With options the whole text is read once and a match may be of any length.
int findWrapping(EditorBuffer &buffer,
                 const QString &what,
                 int start,
                 int flags = EditorBuffer::NoHighlight,
                 FindOptions options = {});

// Whether the buffer's selection is an occurrence of `what`, as a search selects
// it: the same text, ignoring letter case; with options, the whole selection
// matches the pattern.
bool selectionIsMatch(const EditorBuffer &buffer, const QString &what, FindOptions options = {});

// What a single replace writes over a selection matched under `options`: `with`
// itself, or for a regular expression `with` with \1...\9 taken from the match.
QString replacementFor(const QString &selected,
                       const QString &what,
                       const QString &with,
                       FindOptions options);

// Replaces every occurrence of `what` (letter case counting) by `with`, left to
// right and without looking into replaced text. The buffer is written once, the
// span from the first match to the end of the last, so the editor takes it as
// one undo step; the caret then stands at 0. Returns how many were replaced.
// With options `what` is taken as findPattern() makes it (letter case counting).
int replaceAll(EditorBuffer &buffer,
               const QString &what,
               const QString &with,
               FindOptions options = {});

// "Искать дальше": selects the next match of `what` behind the selection,
// wrapping to the top, and gives the buffer the focus; reports an empty text, an
// empty search text and a search text that occurs nowhere in message boxes.
void findNextReporting(EditorBuffer &buffer, Dialogs &dialogs, const QString &what);
