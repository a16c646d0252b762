#pragma once

// What the about window's hidden mode changes in the main window. The changes
// last until the program ends.
class AboutHost
{
public:
    virtual ~AboutHost() = default;

    // Shows the titles of the pop-up menus MLoc, MTray, mnuEdit and MInv in the
    // menu bar, and the scramble items mMirror and mAnagram of the text menu.
    virtual void showHiddenMenus() = 0;
    // Shows the debug button Command1.
    virtual void showDebugButton() = 0;
};
