#pragma once

#include <QTest>
#include <QWidget>

// Moves the pointer onto `widget`. It goes to the window's corner first: a
// move to where the pointer already stands (say, from the test before) would
// deliver no event.
inline void hover(QWidget *widget)
{
    QTest::mouseMove(widget->window(), QPoint(1, 1));
    QTest::mouseMove(widget);
}
