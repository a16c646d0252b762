#pragma once

#include <QObject>

class Dialogs;
class EditorBuffer;
class FrmFind;
class QPlainTextEdit;
class QWidget;

// "Найти и заменить" and "Искать дальше": shows the find window, created at its
// first use, and searches again with its search text without showing it.
class FindController : public QObject
{
    Q_OBJECT

public:
    // Works on `editor` and asks through `dialogs`; the find window floats over `owner`.
    // While the find window is shown its matches are marked in `view`.
    FindController(EditorBuffer &editor,
                   Dialogs &dialogs,
                   QWidget *owner,
                   QPlainTextEdit *view = nullptr);

    // The find window, created hidden when it does not exist yet.
    FrmFind *frmFind();

    void showFind(); // "Найти и заменить"
    void findNext(); // "Искать дальше"
    // "Заменить": the find window with the focus in its replacement field.
    void showReplace();

private:
    EditorBuffer &m_editor;
    Dialogs &m_dialogs;
    QWidget *m_owner;
    QPlainTextEdit *m_view;
    FrmFind *m_frmFind = nullptr;
    bool m_placed = false;
};
