#pragma once

#include <QString>

// The "Справка" menu items that answer with a fixed message box.
enum class HelpTopic { Help, Tips, Support, Author, NewVersion, Project };

// One help message box: the menu item's caption, the box's title, icon and text.
struct HelpMessage
{
    QString caption;
    QString title;
    enum class Icon { None, Information } icon = Icon::None;
    QString text;
};

// The box that a help menu item shows.
HelpMessage helpMessage(HelpTopic topic);

// What the status line shows while nothing else has been written into it.
QString idleStatusText();
