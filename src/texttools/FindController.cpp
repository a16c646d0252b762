#include "texttools/FindController.h"
#include "core/ScreenPlace.h"

#include "texttools/FindReplace.h"
#include "texttools/FrmFind.h"

#include <QLayout>
#include <QWidget>

FindController::FindController(EditorBuffer &editor,
                               Dialogs &dialogs,
                               QWidget *owner,
                               QPlainTextEdit *view)
    : QObject(owner)
    , m_editor(editor)
    , m_dialogs(dialogs)
    , m_owner(owner)
    , m_view(view)
{}

FrmFind *FindController::frmFind()
{
    if (!m_frmFind)
        m_frmFind = new FrmFind(m_editor, m_owner, m_view);
    return m_frmFind;
}

void FindController::showFind()
{
    FrmFind *window = frmFind();
    if (!m_placed) {
        // First shown near the top right corner of the main window, clear of the
        // start of the lines; afterwards wherever the user left it.
        // The window takes the size of its controls once its layout first runs.
        window->layout()->activate();
        const QRect owner = m_owner->geometry();
        ScreenPlace::placeWithin(
            window, QPoint(owner.right() - window->width() - 40, owner.top() + 80), m_owner);
        m_placed = true;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void FindController::showReplace()
{
    frmFind()->focusReplacementOnActivation();
    showFind();
}

void FindController::findNext()
{
    findNextReporting(m_editor, m_dialogs, frmFind()->searchText());
}
