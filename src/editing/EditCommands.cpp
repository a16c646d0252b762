#include "editing/EditCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>

EditCommands::EditCommands(QPlainTextEdit *edit, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_undo(command("mUndo", QStringLiteral("Отменить"), QKeySequence(Qt::CTRL | Qt::Key_Z)))
    , m_redo(command(
          "mRedo", QStringLiteral("Повторить"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)))
    , m_cut(command("mCut", QStringLiteral("Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_X)))
    , m_copy(command("mCopy", QStringLiteral("Скопировать"), QKeySequence(Qt::CTRL | Qt::Key_C)))
    , m_paste(command("mPaste", QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V)))
    , m_selectAll(
          command("mSelectAll", QStringLiteral("Выделить всё"), QKeySequence(Qt::CTRL | Qt::Key_A)))
{
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The editor takes its own keys while it has the focus; the shortcuts
    // serve the rest of the main window.
    connect(m_undo, &QAction::triggered, m_edit, &QPlainTextEdit::undo);
    connect(m_redo, &QAction::triggered, m_edit, &QPlainTextEdit::redo);
    connect(m_cut, &QAction::triggered, m_edit, &QPlainTextEdit::cut);
    connect(m_copy, &QAction::triggered, m_edit, &QPlainTextEdit::copy);
    connect(m_paste, &QAction::triggered, m_edit, [this] {
        // Through the editor's insertFromMimeData: plain text, never a picture.
        m_edit->paste();
        m_edit->ensureCursorVisible();
    });
    connect(m_selectAll, &QAction::triggered, m_edit, &QPlainTextEdit::selectAll);

    connect(m_edit, &QPlainTextEdit::undoAvailable, m_undo, &QAction::setEnabled);
    connect(m_edit, &QPlainTextEdit::redoAvailable, m_redo, &QAction::setEnabled);
    connect(m_edit, &QPlainTextEdit::copyAvailable, this, [this](bool selected) {
        m_copy->setEnabled(selected);
        m_cut->setEnabled(selected && !m_edit->isReadOnly());
    });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        m_selectAll->setEnabled(!m_edit->document()->isEmpty());
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::updatePaste);
    updateStates();
}

QAction *EditCommands::command(const char *name, const QString &caption, QKeySequence key)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    return action;
}

void EditCommands::updateStates()
{
    const QTextDocument *document = m_edit->document();
    m_undo->setEnabled(document->isUndoAvailable());
    m_redo->setEnabled(document->isRedoAvailable());
    const bool selected = m_edit->textCursor().hasSelection();
    m_copy->setEnabled(selected);
    m_cut->setEnabled(selected && !m_edit->isReadOnly());
    m_selectAll->setEnabled(!document->isEmpty());
    updatePaste();
}

void EditCommands::updatePaste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    m_paste->setEnabled(data && data->hasText() && !data->hasImage() && !m_edit->isReadOnly());
}
