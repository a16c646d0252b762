#include "editing/HoverHelp.h"

#include "core/EditorBuffer.h"
#include "urq/QuestOutline.h"
#include "urq/UrqReference.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

HoverHelp::HoverHelp(QPlainTextEdit *edit, EditorBuffer &buffer, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_buffer(buffer)
{
    m_edit->viewport()->installEventFilter(this);
}

QString HoverHelp::helpAt(int position) const
{
    const QTextBlock block = m_edit->document()->findBlock(position);
    if (!block.isValid())
        return QString();
    const UrqReferenceEntry *entry = urqReferenceAt(block.text(), position - block.position());
    if (!entry)
        return QString();
    UrqDialect dialect;
    if (!entry->dialects.isEmpty()) {
        // The rules in force are those of the last switch above the line and on it.
        // (The buffer counts each line break before the block as two characters.)
        const int lineEnd = block.position() + block.length() - 1 + block.blockNumber();
        const QuestOutline outline(m_buffer.textRange(0, lineEnd));
        if (!outline.dialectSwitches().isEmpty())
            dialect = outline.dialectSwitches().constLast().dialect;
    }
    return urqReferenceText(*entry, dialect);
}

bool HoverHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched == m_edit->viewport()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QTextCursor at = m_edit->cursorForPosition(help->pos());
        // The character under the pointer, not only the gap before it.
        int position = at.position();
        if (help->pos().x() < m_edit->cursorRect(at).left() && position > 0)
            --position;
        const QString text = helpAt(position);
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Quest text is full of HTML: shown as plain text.
            QToolTip::showText(help->globalPos(),
                               Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal),
                               m_edit->viewport());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
