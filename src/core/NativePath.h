#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the system holds them: bytes. A name that is not valid UTF-8
// (a Windows-1251 name unpacked from an old archive) still opens: each byte that
// is no part of a UTF-8 character stands in the string as the lone surrogate
// U+DC00 + byte, and goes back to that byte on the way out.
namespace NativePath {

// The string for a name the system gave (an argument, a folder entry).
QString decode(QByteArrayView bytes);

// The bytes the system knows the name by.
QByteArray encode(const QString &path);

} // namespace NativePath
