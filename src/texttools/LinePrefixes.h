#pragma once

#include <QString>
#include <QStringView>

// Putting a prefix in front of every line of a text and taking it away again.
// Lines are split at every CR LF; a text ending in CR LF has an empty last line,
// which gets a prefix too.

// ";" in front of every line.
QString commentLines(QStringView text);
// In every line whose first character after leading blanks is ";", the blanks
// and that one ";" go.
QString uncommentLines(QStringView text);
// `prefix` in front of every line.
QString addLinePrefix(QStringView text, QStringView prefix);
// Every line that begins with `prefix` (exactly, letter case counting) loses it once.
QString removeLinePrefix(QStringView text, QStringView prefix);
