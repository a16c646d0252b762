#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Moves a window without a title bar when its surface (anything that does not
// take the mouse itself) is dragged with the left button. The window manager
// moves it where it can; elsewhere the window follows the pointer itself.
class SurfaceDrag : public QObject
{
    Q_OBJECT

public:
    explicit SurfaceDrag(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_dragging = false;
    QPoint m_grab; // pointer position relative to the window's top left
};
