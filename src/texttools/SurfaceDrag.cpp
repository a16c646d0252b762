/*
 * Moves a window dragged by its surface: a left press is offered to the window system first, and
 * only if that declines do the move and release events steer the window through m_dragging and
 * m_grab.
 */
#include "texttools/SurfaceDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

SurfaceDrag::SurfaceDrag(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool SurfaceDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The window manager moves the window where it can; otherwise it follows
        // the pointer here.
        if (QWindow *handle = m_window->windowHandle(); handle && handle->startSystemMove())
            return true;
        m_dragging = true;
        // With the window at (100, 50) and the pointer at (130, 60) the grab is (30, 10); a
        // pointer at (200, 90) then puts the window at (170, 80).
        m_grab = mouse->globalPosition().toPoint() - m_window->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        m_window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_grab);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}
