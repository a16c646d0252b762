#pragma once

#include <QChar>

#include <optional>

class QKeyEvent;

// The character a key stands for by its place on the keyboard, whatever layout
// is active: a letter key gives its capital Latin letter (the key of "г" on the
// Russian layout gives "U"), a digit key its digit, and a digit of the numeric
// keypad the characters "`" and "a" to "i" (for 0 to 9). Nothing for other keys.
std::optional<QChar> virtualKeyChar(const QKeyEvent &event);
