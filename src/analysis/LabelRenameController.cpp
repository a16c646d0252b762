#include "analysis/LabelRenameController.h"

#include "analysis/FrmRenameLabel.h"
#include "analysis/LabelRename.h"
#include "core/Dialogs.h"
#include "core/EditorBuffer.h"

#include <QWidget>

LabelRenameController::LabelRenameController(EditorBuffer &buffer,
                                             Dialogs &dialogs,
                                             QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
{}

void LabelRenameController::rename()
{
    const QString text = m_buffer.text();
    const int caret = m_buffer.selStart();
    const QString title = QStringLiteral("Переименовать метку");
    const QString oldName = LabelRename::labelAt(text, caret, m_dialect);
    if (oldName.isEmpty()) {
        m_dialogs.message(QStringLiteral("Поставьте курсор на метку или на переход к ней."),
                          Dialogs::Buttons::Ok,
                          Dialogs::Icon::Information,
                          title);
        return;
    }
    const std::optional<QString> newName
        = m_dialogs.input(QStringLiteral("Новое имя метки «%1»:").arg(oldName), title, oldName);
    if (!newName || newName->trimmed() == oldName)
        return;
    const LabelRename::Plan plan = LabelRename::plan(text, caret, *newName, m_dialect);
    if (!plan.error.isEmpty()) {
        m_dialogs.message(plan.error, Dialogs::Buttons::Ok, Dialogs::Icon::Warning, title);
        return;
    }
    FrmRenameLabel window(plan, m_mainWindow);
    if (window.exec() != QDialog::Accepted)
        return;
    QList<EditorBuffer::Replacement> replacements;
    replacements.reserve(plan.changes.size());
    for (const LabelRename::Change &change : plan.changes)
        replacements.append({change.span.start, change.span.length, change.replacement});
    m_buffer.replaceAsEdit(replacements);
}
