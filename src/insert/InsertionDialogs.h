#pragma once

#include <QObject>

class EditorBuffer;
class FrmBtn;
class FrmLoc;
class InsertionHost;
class QDialog;
class QWidget;

// Opens the link editor `frmBTN` and the location editor `frmLoc` modally over
// the main window. Each is made at its first opening, centred on the window,
// and afterwards only hidden and shown again where it was left.
class InsertionDialogs : public QObject
{
    Q_OBJECT

public:
    InsertionDialogs(QWidget *mainWindow, EditorBuffer &buffer, InsertionHost &host);

    void openLinkEditor();
    void openLocationEditor();

private:
    void run(QDialog *dialog);

    QWidget *m_mainWindow;
    EditorBuffer &m_buffer;
    InsertionHost &m_host;
    FrmBtn *m_frmBTN = nullptr;
    FrmLoc *m_frmLoc = nullptr;
};
