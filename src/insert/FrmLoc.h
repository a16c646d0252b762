#pragma once

#include "core/PlainTextEditBuffer.h"
#include "insert/TitlelessDialog.h"

class EditorBuffer;
class InsertionHost;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The location editor `frmLoc`: writes ":<name>" and a body at the caret, or
// selects the location when it exists. The check boxes "pln" and "end" build
// the body anew. It is hidden, not destroyed, when it closes, so it keeps what
// was typed.
class FrmLoc : public TitlelessDialog
{
    Q_OBJECT

public:
    FrmLoc(EditorBuffer &buffer, InsertionHost &host, QWidget *parent = nullptr);

    // "OK": writes the location (or selects the existing one) and hides the window.
    void write();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildBody();

    EditorBuffer &m_buffer;
    InsertionHost &m_host;
    QLineEdit *m_txtLabName;
    QPushButton *m_cmdOk;
    QPlainTextEdit *m_txtLabPlus;
    QCheckBox *m_chkPln;
    QCheckBox *m_chkEnd;
    PlainTextEditBuffer m_body; // the text of m_txtLabPlus with CR LF
};
