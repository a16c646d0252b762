/*
 * Ends the process shortly after a widget's first paint event. An event filter notices the paint
 * and queues a zero timer, whose handler reports and exits from the event loop.
 */
#include "StartupProbe.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaintWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            // Later paints may arrive before the timer fires; the flag keeps them from queuing
            // another.
            m_seen = true;
            // Runs after this paint and after whatever the start queued before it.
            QTimer::singleShot(0, [] {
                std::fputs("ready\n", stdout);
                // _Exit does not flush stdio buffers, so without this the line could be lost when
                // output goes to a pipe.
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

void reportReadyAfterFirstPaint(QWidget *editor)
{
    // The editor is the watch's parent and deletes it.
    editor->installEventFilter(new FirstPaintWatch(editor));
}
