#pragma once

#include <QString>

// A window title shown as written. Qt reads "[*]" in a title as the place of the
// window's modified mark; doubled, it shows as "[*]".
inline QString literalWindowTitle(QString title)
{
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
