/*
 * Turns a left press that reaches the window into a move of it. The platform is asked first; only
 * when it declines do m_dragging and m_grab carry the drag through the mouse moves that follow.
 */
#include "core/SurfaceDrag.h"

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
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        QWindow *handle = m_window->windowHandle();
        if (handle && handle->startSystemMove())
            return true;
        m_dragging = true;
        // Pointer at (130, 90) and window at (100, 50) give (30, 40); a later pointer at (150, 95)
        // moves the window to (120, 55).
        m_grab = mouse->globalPosition().toPoint() - m_window->pos();
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            break;
        m_window->move(mouse->globalPosition().toPoint() - m_grab);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return false;
}
