#pragma once

#include <QString>
#include <QStringView>

// Text and number conversions of the URQ player. The player runs quests the way
// a browser-hosted player reads them, so whitespace, number parsing and number
// printing follow the JavaScript rules a quest author's tools have always used.
namespace UrqText {

// Space, tab, vertical tab, form feed, no-break space, line ends, the Unicode
// space separators and the byte-order mark.
bool isSpace(char16_t c);
QStringView trimmed(QStringView text);
QStringView trimmedStart(QStringView text);
QString trim(QStringView text);

// A whole string read as a number: blanks around it ignored, "" is 0, decimal
// literals with sign, fraction and exponent, "Infinity", and 0x / 0o / 0b forms;
// anything else is NaN.
double toNumber(QStringView text);
// True when the whole text is a number literal as toNumber() reads it (not ""),
// the value then being its longest leading decimal literal ("0x1A" gives 0).
bool numberLiteral(QStringView text, double *value);
// The integer at the start of the text after leading blanks ("2.7" gives 2,
// "-3x" gives -3, "0x1F" gives 31); NaN when there are no digits.
double parseIntPrefix(QStringView text);
// The decimal number at the start of the text after leading blanks ("5abc"
// gives 5, "1e" gives 1, "Infinity"); NaN when there is none.
double parseNumberPrefix(QStringView text);

// The shortest text that reads back as the same number ("0.5", "1e+21", "NaN").
QString numberToString(double value);
// The form a number takes in substituted text: integers as digits, other finite
// numbers with two decimals.
QString displayNumber(double value);

// HTML as plain text: tags dropped, character references ("&amp;", "&#38;",
// "&nbsp;", ...) decoded.
QString htmlToPlainText(QStringView html);

// The text as names are compared: trimmed, in lower case (Latin, Cyrillic and
// every other script).
QString key(QStringView text);

} // namespace UrqText
