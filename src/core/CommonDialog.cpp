#include "core/CommonDialog.h"

#include <QFileInfo>

bool CommonDialog::ShowOpen()
{
    return takeFile(m_dialogs.openFile({DialogTitle, Filter, InitDir, FileName}));
}

bool CommonDialog::ShowSave()
{
    return takeFile(m_dialogs.saveFile({DialogTitle, Filter, InitDir, FileName}));
}

bool CommonDialog::ShowFont()
{
    const auto font = m_dialogs.chooseFont({FontName, FontSize, FontStyle});
    if (!font)
        return false;
    FontName = font->family;
    FontSize = font->pointSize;
    FontStyle = font->style;
    return true;
}

bool CommonDialog::takeFile(const std::optional<QString> &chosen)
{
    if (!chosen)
        return false;
    FileName = *chosen;
    FileTitle = QFileInfo(*chosen).fileName();
    return true;
}
