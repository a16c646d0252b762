#include "editing/EditorCompletion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

EditorCompletion::EditorCompletion(QPlainTextEdit *edit,
                                   std::function<std::optional<Words>()> freshWords,
                                   QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_freshWords(std::move(freshWords))
    , m_completer(new QCompleter(this))
    , m_model(new QStringListModel(this))
{
    m_completer->setModel(m_model);
    m_completer->setWidget(m_edit);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The names are kept in the order the completer looks them up in.
    m_completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    m_completer->setMaxVisibleItems(12);
    m_completer->popup()->setObjectName(QStringLiteral("completer"));
    // Rows of one height are laid out without measuring each.
    if (auto *list = qobject_cast<QListView *>(m_completer->popup()))
        list->setUniformItemSizes(true);
    connect(m_completer,
            qOverload<const QString &>(&QCompleter::activated),
            this,
            &EditorCompletion::insert);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { ++m_generation; });
}

void EditorCompletion::setSortedWords(Words words, quint64 generation)
{
    m_words = std::move(words);
    m_wordsGeneration = generation;
    m_modelKind = QuestCompletion::Kind::None;
}

void EditorCompletion::setModelWords(QuestCompletion::Kind kind)
{
    if (kind == m_modelKind)
        return;
    m_modelKind = kind;
    m_model->setStringList(kind == QuestCompletion::Kind::Label ? m_words.labels : m_words.items);
}

bool EditorCompletion::isListKey(const QKeyEvent &event) const
{
    if (!m_completer->popup()->isVisible())
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void EditorCompletion::keyHandled(const QKeyEvent &event)
{
    if (!event.text().isEmpty() || event.key() == Qt::Key_Backspace
        || event.key() == Qt::Key_Delete)
        update();
}

void EditorCompletion::update()
{
    const QTextCursor caret = m_edit->textCursor();
    QAbstractItemView *popup = m_completer->popup();
    if (caret.hasSelection()) {
        popup->hide();
        return;
    }
    const QString line = caret.block().text().left(caret.positionInBlock());
    m_context = QuestCompletion::contextAt(line);
    if (m_context.kind == QuestCompletion::Kind::None) {
        popup->hide();
        return;
    }
    if (!popup->isVisible() && m_wordsGeneration != m_generation && m_freshWords) {
        if (std::optional<Words> fresh = m_freshWords()) {
            QuestCompletion::sortForLookup(fresh->labels);
            QuestCompletion::sortForLookup(fresh->items);
            setSortedWords(std::move(*fresh), m_generation);
        }
    }
    setModelWords(m_context.kind);
    m_completer->setCompletionPrefix(m_context.prefix);
    const int count = m_completer->completionCount();
    // Nothing to offer, or only the very name already written.
    if (count == 0
        || (count == 1
            && m_completer->currentCompletion().compare(m_context.prefix, Qt::CaseInsensitive)
                   == 0)) {
        popup->hide();
        return;
    }
    // As wide as the names it shows first: measuring every name of a long
    // list would keep the author waiting.
    QAbstractItemModel *model = m_completer->completionModel();
    const QFontMetrics metrics = popup->fontMetrics();
    int width = 0;
    for (int row = 0; row < std::min(count, 50); ++row)
        width = std::max(width, metrics.horizontalAdvance(model->index(row, 0).data().toString()));
    QRect rect = m_edit->cursorRect();
    rect.moveLeft(rect.left() - m_edit->fontMetrics().horizontalAdvance(m_context.prefix));
    rect.setWidth(std::max(width + 24, 120) + popup->verticalScrollBar()->sizeHint().width());
    m_completer->complete(rect);
    popup->setCurrentIndex(m_completer->completionModel()->index(0, 0));
}

void EditorCompletion::insert(const QString &name)
{
    QTextCursor caret = m_edit->textCursor();
    const int lineStart = caret.block().position();
    caret.setPosition(lineStart + m_context.start, QTextCursor::KeepAnchor);
    caret.insertText(name);
    m_edit->setTextCursor(caret);
}
