#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The greys of the main window.
namespace Colours {
// Window, strips, menus, and the editor and lists while they lack the focus.
inline QColor inactive()
{
    return QColor(0xE0, 0xE0, 0xE0);
}
// The status line and the toolbar's scroll labels.
inline QColor statusLine()
{
    return QColor(0xEE, 0xEE, 0xEE);
}
// A list that has the focus.
inline QColor focusedList()
{
    return QColor(0xFF, 0xFF, 0xFF);
}
// The frame of a drop-down or pop-up menu.
inline QColor menuBorder()
{
    return QColor(0x8C, 0x8C, 0x8C);
}
// The highlight of a label under the mouse.
inline QColor navy()
{
    return QColor(0x00, 0x00, 0x80);
}

// Gives one colour role of a widget's palette a new colour.
inline void paint(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

// Fills a widget's background with a colour.
inline void fill(QWidget *widget, const QColor &colour)
{
    paint(widget, QPalette::Window, colour);
    widget->setAutoFillBackground(true);
}

// White on navy for a label under the mouse; black on grey otherwise.
inline void highlight(QWidget *widget, bool on)
{
    paint(widget, QPalette::WindowText, on ? QColor(Qt::white) : QColor(Qt::black));
    fill(widget, on ? navy() : inactive());
}
} // namespace Colours
