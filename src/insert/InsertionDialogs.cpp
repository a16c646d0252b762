#include "insert/InsertionDialogs.h"

#include "insert/FrmBtn.h"
#include "insert/FrmLoc.h"

#include <QApplication>
#include <QPointer>

InsertionDialogs::InsertionDialogs(QWidget *mainWindow, EditorBuffer &buffer, InsertionHost &host)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_buffer(buffer)
    , m_host(host)
{}

void InsertionDialogs::openLinkEditor()
{
    if (!m_frmBTN) {
        m_frmBTN = new FrmBtn(m_buffer, m_host, m_mainWindow);
        m_frmBTN->centreOver(m_mainWindow);
    }
    run(m_frmBTN);
}

void InsertionDialogs::openLocationEditor()
{
    if (!m_frmLoc) {
        m_frmLoc = new FrmLoc(m_buffer, m_host, m_mainWindow);
        m_frmLoc->centreOver(m_mainWindow);
    }
    run(m_frmLoc);
}

void InsertionDialogs::run(QDialog *dialog)
{
    // The editor is disabled for a moment while a dialog writes, which takes the
    // focus away from it: the focus goes back where it was.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    dialog->exec();
    if (focus && focus->isEnabled())
        focus->setFocus();
}
