#include "core/ScreenPlace.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace ScreenPlace {

namespace {
// The frame around a window's contents: its own once it is shown, otherwise
// the main window's as the nearest guess.
QMargins frameOf(const QWidget *window, const QWidget *mainWindow)
{
    const QWidget *framed = window->isVisible() ? window : mainWindow;
    const QRect outer = framed->frameGeometry();
    const QRect inner = framed->geometry();
    return QMargins(inner.left() - outer.left(),
                    inner.top() - outer.top(),
                    outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The first position from `from` at which `length` fits before `end`; `start`
// when it fits nowhere.
int fitted(int from, int length, int start, int end)
{
    return qMax(start, qMin(from, end - length));
}
} // namespace

void placeWithin(QWidget *window, QPoint topLeft, const QWidget *mainWindow)
{
    const QWidget *main = mainWindow ? mainWindow->window() : nullptr;
    QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(topLeft);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window, main ? main : window);
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    if (window->width() > room.width() || window->height() > room.height()) {
        window->resize(qMax(window->minimumWidth(), qMin(window->width(), room.width())),
                       qMax(window->minimumHeight(), qMin(window->height(), room.height())));
    }
    const QSize outer = window->size().grownBy(frame);
    window->move(fitted(topLeft.x(), outer.width(), area.left(), area.left() + area.width()),
                 fitted(topLeft.y(), outer.height(), area.top(), area.top() + area.height()));
}

void centreOver(QWidget *window, const QWidget *mainWindow)
{
    const QWidget *main = mainWindow ? mainWindow->window() : nullptr;
    if (!main) {
        placeWithin(window, window->pos(), nullptr);
        return;
    }
    const QSize outer = window->size().grownBy(frameOf(window, main));
    const QPoint centre = main->frameGeometry().center();
    placeWithin(window, centre - QPoint(outer.width() / 2, outer.height() / 2), main);
}

void acrossLowerPart(QWidget *window, const QWidget *mainWindow)
{
    const QWidget *main = mainWindow ? mainWindow->window() : nullptr;
    if (!main) {
        placeWithin(window, window->pos(), nullptr);
        return;
    }
    const QRect editor = main->frameGeometry();
    window->resize(qMin(window->width(), main->width()), window->height());
    const QSize outer = window->size().grownBy(frameOf(window, main));
    placeWithin(window,
                QPoint(editor.center().x() - outer.width() / 2,
                       editor.bottom() - outer.height() - editor.height() / 10),
                main);
}

} // namespace ScreenPlace
