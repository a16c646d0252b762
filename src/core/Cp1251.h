#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Windows-1251, the encoding quest files are stored in. Every byte decodes to
// exactly one UTF-16 unit, so a decoded file and its bytes line up one to one.
namespace Cp1251 {

QString decode(QByteArrayView bytes);
// A character Windows-1251 cannot hold becomes one '?' (a surrogate pair too).
QByteArray encode(QStringView text);
// The distinct characters encode() would replace by '?', each as a string (a
// surrogate pair is one entry, a lone surrogate is one entry), in order of first
// occurrence.
QStringList unmappable(QStringView text);

} // namespace Cp1251
