#pragma once

#include <QString>

// What the quest document asks of the window around it after loading, saving
// and starting anew.
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;

    // Empties the label and inventory panels.
    virtual void clearPanels() = 0;
    // Rescans the label panel, and the inventory panel while it is shown.
    virtual void refreshPanels() = 0;
    // Removes the toolbar buttons that templates added and enables the templates again.
    virtual void resetTemplateAdditions() = 0;
    // Lists `path` as the latest quest. True when it was listed already and was
    // opened again through its entry, which leaves the panels showing it.
    virtual bool registerRecentFile(const QString &path) = 0;
    // The folder the open dialog starts in (`parQST`), with its trailing "/".
    virtual QString questFolder() const = 0;
    virtual void setQuestFolder(const QString &folder) = 0;
    virtual void saveSettings() = 0;
    virtual void switchKeyboardToRussian() = 0;
    // Whether to go on opening `path`: false when the user chose not to.
    virtual bool confirmOpen(const QString &path)
    {
        Q_UNUSED(path)
        return true;
    }
};
