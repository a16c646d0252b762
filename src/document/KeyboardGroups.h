#pragma once

#include <QStringView>

// The XKB group (1-based) of the Russian layout in a keymap's symbols name such
// as "pc+us+ru:2+inet(evdev)", or 0 when no Russian layout is configured.
int russianKeyboardGroup(QStringView symbolsName);
