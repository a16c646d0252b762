#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPlainTextEdit;

// The standard editing commands of the editor: "Отменить", "Повторить",
// "Вырезать", "Скопировать", "Вставить" and "Выделить всё". Each is one action,
// shown in "Правка" and in the editor's pop-up menu alike, and enabled as the
// editor's state allows: undo and redo by the undo history, cut and copy by a
// selection, paste by text on the clipboard, select all by a text that is not
// empty. Copy and paste go through the editor's own conversion of the text.
class EditCommands : public QObject
{
    Q_OBJECT

public:
    explicit EditCommands(QPlainTextEdit *edit, QObject *parent = nullptr);

    QAction *undo() const { return m_undo; }           // mUndo, Ctrl+Z
    QAction *redo() const { return m_redo; }           // mRedo, Ctrl+Shift+Z and Ctrl+Y
    QAction *cut() const { return m_cut; }             // mCut, Ctrl+X
    QAction *copy() const { return m_copy; }           // mCopy, Ctrl+C
    QAction *paste() const { return m_paste; }         // mPaste, Ctrl+V
    QAction *selectAll() const { return m_selectAll; } // mSelectAll, Ctrl+A

    // Enables each command as the editor stands now; a menu that shows them
    // calls it as it opens.
    void updateStates();

private:
    QAction *command(const char *name, const QString &caption, QKeySequence key);
    void updatePaste();

    QPlainTextEdit *m_edit;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_selectAll;
};
