#pragma once

#include "core/TextSpan.h"
#include "urq/UrqDialect.h"

#include <QList>
#include <QString>
#include <QStringView>

// Renaming a label: its label lines, every jump that certainly leads to it
// (`goto`, `proc`, buttons, links, also in the code of a button or link) and
// the variable names made of it (`count_<label>`, and for an item action
// `display_<label>` and `hide_<label>`) change; a computed target that may name
// it, a target made of pieces and a `common = ...` choosing it are listed, not
// changed. The editor's command and the language server both plan through
// here. Widget-free.
namespace LabelRename {

struct Change
{
    TextSpan span; // offsets of the text planned on
    QString replacement;
    int line = 0;   // 1-based line where the span starts
    QString before; // the text the span holds now
    friend bool operator==(const Change &, const Change &) = default;
};

// A place that may name the label but is left as it is.
struct Possible
{
    TextSpan span;
    int line = 0;
    QString text; // the text the span holds
    friend bool operator==(const Possible &, const Possible &) = default;
};

struct Plan
{
    QString error;         // why the rename cannot be made ("" when it can)
    QString oldName;       // the label as its first label line writes it
    QString newName;       // trimmed
    QList<Change> changes; // in text order, none overlapping
    QList<Possible> possible;
};

// Plans renaming the label named at `offset` (on a label line's name or a
// jump's target) of `text` to `newName`.
Plan plan(QStringView text, int offset, const QString &newName, UrqDialect dialect = UrqDialect());

// The text with the changes made.
QString apply(QStringView text, const QList<Change> &changes);

// The label named at `offset`, as its first label line writes it, or "".
QString labelAt(QStringView text, int offset, UrqDialect dialect = UrqDialect());

} // namespace LabelRename
