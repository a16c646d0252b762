#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Lets the user move a window by pressing the left mouse button anywhere on its
// background (or on a label) and dragging, as if its title bar had been grabbed.
class SurfaceDrag : public QObject
{
    Q_OBJECT

public:
    // Watches `window`'s mouse events; lives as its child.
    explicit SurfaceDrag(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_dragging = false;
    QPoint m_grab; // where the pointer holds the window, from its top-left corner
};
