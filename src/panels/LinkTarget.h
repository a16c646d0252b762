#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class EditorBuffer;

// Following a reference in the quest text: which label a `btn`, `goto` or `proc`
// before the caret names. Widget-free.

// The label entry (":" + name) that the nearest "btn ", "goto " or "proc " before
// `caret` names (any case; the keyword must end at or before the caret). The
// reference runs to the end of the caret's line, or to the first "&" at or after
// the caret. A `goto`/`proc` names what follows its keyword; a `btn` what lies
// between its keyword and the first comma, and names nothing without a comma.
// Text without any keyword before the caret is read as a `btn`. Costs time in
// proportion to the distance from the keyword to the end of the caret's line.
std::optional<QString> linkTarget(QStringView text, int caret);

// Selects the location of the label that the reference before the caret names;
// changes nothing when there is none or the label does not exist.
void FollowLink(EditorBuffer &buffer);
