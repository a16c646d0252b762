#pragma once

#include <QColor>

// The greys of the main window.
namespace Colours {
// Window, strips, menus, and the editor and lists while they lack the focus.
inline QColor inactive() { return QColor(0xE0, 0xE0, 0xE0); }
// The status line and the toolbar's scroll labels.
inline QColor statusLine() { return QColor(0xEE, 0xEE, 0xEE); }
// A list that has the focus.
inline QColor focusedList() { return QColor(0xFF, 0xFF, 0xFF); }
} // namespace Colours
