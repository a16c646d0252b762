#pragma once

#include <QString>
#include <QStringView>

class QRandomGenerator;

// Rewriting a text character by character: letter case, and the two scrambles
// for puzzles. Each keeps the length of the text. A line break (CR LF) and a
// character beyond U+FFFF (a surrogate pair) count as one character each, so the
// scrambles never tear them apart.

// Every letter to its upper-case form (Unicode simple case mapping).
QString upperCase(QStringView text);
// Every letter to its lower-case form.
QString lowerCase(QStringView text);
// The characters in an order drawn from `random`, every order equally likely.
QString anagram(QStringView text, QRandomGenerator &random);
// The characters in reverse order.
QString mirror(QStringView text);
