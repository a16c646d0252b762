#pragma once

#include "core/PlainTextEditBuffer.h"
#include "insert/TitlelessDialog.h"

class EditorBuffer;
class InsertionHost;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QRadioButton;

// The link editor `frmBTN`: reads like the command it writes ("btn", the label
// name, ",", the caption) and, with "создать", also shows the location it
// appends when the label does not exist. It is hidden, not destroyed, when it
// closes, so it keeps what was typed.
class FrmBtn : public TitlelessDialog
{
    Q_OBJECT

public:
    FrmBtn(EditorBuffer &buffer, InsertionHost &host, QWidget *parent = nullptr);

    // "ГОТОВО": writes the link (and maybe the location) and hides the window.
    void write();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showNewLocation(bool shown);

    EditorBuffer &m_buffer;
    InsertionHost &m_host;
    QLineEdit *m_txtBTNname;
    QLineEdit *m_txtLabName;
    QRadioButton *m_optNot;
    QRadioButton *m_optYes;
    QPushButton *m_cmdOK;
    QPlainTextEdit *m_txtNextLab;
    QLineEdit *m_txtNameLab = nullptr;
    PlainTextEditBuffer m_body; // the text of m_txtNextLab with CR LF
    QStringListModel *m_labels; // the quest's labels, offered as the name is typed
};
