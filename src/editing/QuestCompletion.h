#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What the editor offers to complete where the author types: the quest's
// labels after `btn `, `goto `, `proc ` and `[[...|`, its items after `inv- `,
// `inv+ N,` and in an `if` condition. Widget-free.
namespace QuestCompletion {

enum class Kind : quint8 { None, Label, Item };

struct Context
{
    Kind kind = Kind::None;
    int start = 0;  // where the typed part of the name starts in the line
    QString prefix; // what has been typed of the name
    friend bool operator==(const Context &, const Context &) = default;
};

// The context of the caret standing behind `beforeCaret`, the line's text up
// to the caret.
Context contextAt(QStringView beforeCaret);

// The quest's label names as written (without the colon, a `;` comment and
// the blanks around), each name once in its first spelling, in text order.
QStringList labelNames(QStringView text);
// The names its `inv+` commands give, as the inventory panel lists them.
QStringList itemNames(QStringView text);

// Orders names the way the completion list looks them up: case ignored
// (Cyrillic and Ё too), an exact tie by code units.
void sortForLookup(QStringList &names);
// The names that begin with `prefix`, case ignored, in the order given.
QStringList matching(const QStringList &names, QStringView prefix);

} // namespace QuestCompletion
