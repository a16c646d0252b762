#pragma once

#include <QPoint>

class QWidget;

// Where the program's own windows open: always wholly on the screen the main
// window is on, inside the part of it that panels and docks leave free.
namespace ScreenPlace {

// Moves `window` so that its frame's top left corner is `topLeft`, or as near
// to it as keeps the whole frame inside the available geometry of the screen
// `mainWindow` is on. A window larger than that area is first made to fit as
// far as its minimum size allows. A window not yet shown is taken to have a
// frame like the main window's.
void placeWithin(QWidget *window, QPoint topLeft, const QWidget *mainWindow);

// The same, with `window` centred over `mainWindow`'s frame.
void centreOver(QWidget *window, const QWidget *mainWindow);

// The same, across the lower part of `mainWindow`, no wider than it: a line
// chosen in `window` and selected in the editor above it stays in sight.
void acrossLowerPart(QWidget *window, const QWidget *mainWindow);

} // namespace ScreenPlace
