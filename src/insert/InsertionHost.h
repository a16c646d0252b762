#pragma once

#include <QString>

// What the insertion aids (keyword toolbar, templates, link and location
// editors) ask of the window around them after they changed the text.
class InsertionHost
{
public:
    virtual ~InsertionHost() = default;

    // Empties the label panel and scans the text for labels again.
    virtual void refreshLabelPanel() = 0;
    // Scans the text for inventory items again, only while the inventory panel is shown.
    virtual void refreshInventoryPanelIfShown() = 0;
    // "inv+ " was written: the next Enter in the editor refreshes the inventory (`b_INV`).
    virtual void setInventoryRefreshPending() = 0;
    // Writes a line into the status line.
    virtual void showStatus(const QString &text) = 0;
    // Shows a text under a caption in the information window, modally.
    virtual void showInformation(const QString &caption, const QString &text) = 0;
};
