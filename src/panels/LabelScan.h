#pragma once

#include "core/Text.h"
#include "core/TextSpan.h"

#include <QStringList>
#include <QStringView>

#include <optional>

class EditorBuffer;

// Label lines of a quest: what the label panel lists, in which order, and where
// the location of a listed label lies. Widget-free.

// Every label line of `text` (a line whose first character other than a space
// is ":"), in text order, without the spaces at its ends. Tabs are text, so a
// line that starts with a tab is no label line.
QStringList labelEntries(QStringView text);
QStringList labelEntries(const LineWalk &lines);
// Whether `line` is a label line.
bool isLabelLine(QStringView line);
// How many label lines `text` holds, without listing them.
qsizetype labelLineCount(QStringView text);

// Sorts entries by their UTF-16 code units, the first difference deciding and a
// proper prefix first; equal entries keep their order.
void sortLabelEntries(QStringList &entries);

// The location of a label entry: from the colon of the first line that, without
// its leading spaces and its trailing spaces and tabs, equals `entry` ignoring
// letter case (a line that starts with a tab is no label line), through the "end"
// that begins a later line (any case, also the start of a longer word), or to
// the end of the text when no line begins so. Nothing for an entry no line equals.
std::optional<TextSpan> labelLocation(QStringView text, QStringView entry);

// Finds a label entry's location and selects it; does nothing when the entry is
// not found.
void ShowLabel(EditorBuffer &buffer, QStringView entry);
// The same for a caller that has read the buffer's whole text already.
void ShowLabel(EditorBuffer &buffer, QStringView entry, QStringView text);

// The entry the letter walk of the label panel goes to when the key typing `key`
// is released with entry `selected` chosen (-1: none). An entry "starts with"
// the key when the first occurrence of `key` in it (exact case) comes right after
// the colon. From a chosen entry that starts with it the walk goes down to the
// next one that does; otherwise to the first of the list that does. Nothing when
// the choice stays as it is.
std::optional<int> labelForKey(const QStringList &entries, int selected, QChar key);
// The entry a typed letter goes to in the label panel: the entries whose names
// begin with that letter (any case; Cyrillic letters and "Ё" alike) are walked
// as above, from a chosen one of them to the next, else from the first. The
// chosen entry itself when it is the last of them; nothing when no name begins
// with the letter.
std::optional<int> labelForLetter(const QStringList &entries, int selected, QChar letter);
