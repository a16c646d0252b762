#pragma once

#include "core/Dialogs.h"

// The main window's one common dialog (`dlgCD`): open, save and font dialogs share
// its settings, and the file chosen last presets the next showing.
class CommonDialog
{
public:
    explicit CommonDialog(Dialogs &dialogs)
        : m_dialogs(dialogs)
    {}

    QString DialogTitle;
    QString Filter;
    QString InitDir;
    QString FileName;  // full path chosen last; kept from one showing to the next
    QString FileTitle; // its name without the folder
    QString FontName;
    double FontSize = 0;
    QString FontStyle; // the style of FontName: "Book", "Regular", "Bold" ...

    // Each returns false when the user cancelled; then nothing above changes.
    bool ShowOpen();
    bool ShowSave();
    bool ShowFont();

private:
    bool takeFile(const std::optional<QString> &chosen);

    Dialogs &m_dialogs;
};
