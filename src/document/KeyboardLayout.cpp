/*
 * Reads the name of the keymap's symbols from the X server, has russianKeyboardGroup() find the
 * group in it, and locks that group.
 */
#include "document/KeyboardLayout.h"

#include "document/KeyboardGroups.h"

#include <QGuiApplication>
#include <QString>

// X11 last: its macros clash with Qt names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

void KeyboardLayout::switchToRussian()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard)
        return;
    int group = 0;
    if (XkbGetNames(display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names
        && keyboard->names->symbols) {
        if (char *name = XGetAtomName(display, keyboard->names->symbols)) {
            group = russianKeyboardGroup(QString::fromLatin1(name));
            XFree(name);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    if (group > 0) {
        // Groups count from 1 in the name but from 0 here, so "ru:2" locks index 1. The flush
        // sends the request now instead of leaving it in Xlib's buffer.
        XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group - 1));
        XFlush(display);
    }
}
