#pragma once

#include <QString>

// A menu caption shown as written. Qt reads "&" in a menu item's text as the
// mark of its shortcut letter and a tab as the start of its shortcut column:
// "&" is doubled to show as itself, and a tab shows as a space.
inline QString literalMenuText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&")).replace(u'\t', u' ');
}
