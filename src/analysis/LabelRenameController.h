#pragma once

#include "urq/UrqDialect.h"

#include <QObject>

class Dialogs;
class EditorBuffer;
class QWidget;

// "Правка" → "Переименовать метку...": with the caret on a label or on a
// jump to it, asks the new name, shows what will change (FrmRenameLabel) and
// makes the changes as one edit the author can undo. Plans through
// LabelRename, as `tarvel-cli lsp` does.
class LabelRenameController : public QObject
{
    Q_OBJECT

public:
    LabelRenameController(EditorBuffer &buffer, Dialogs &dialogs, QWidget *mainWindow);

    void rename();
    void setDialect(UrqDialect dialect) { m_dialect = dialect; }

private:
    EditorBuffer &m_buffer;
    Dialogs &m_dialogs;
    QWidget *m_mainWindow;
    UrqDialect m_dialect;
};
