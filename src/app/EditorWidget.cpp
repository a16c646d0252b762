#include "app/EditorWidget.h"

#include "core/Colours.h"
#include "core/Text.h"
#include "editing/EditorCompletion.h"
#include "editing/QuestHighlighter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMultiHash>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>
#include <QWheelEvent>

namespace {
// X11 key code of the V key on a PC keyboard (evdev), the same on every layout.
constexpr quint32 kVKeyScanCode = 55;
constexpr int kCyrillicCapitalEm = 0x041C; // "М", on the V key of the Russian layout
} // namespace

// The margin left of the text that shows the line numbers.
class LineNumberMargin : public QWidget
{
public:
    explicit LineNumberMargin(EditorWidget *editor)
        : QWidget(editor)
        , m_editor(editor)
    {
        setObjectName(QStringLiteral("lineNumbers"));
    }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintLineNumbers(event); }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        auto *help = static_cast<QHelpEvent *>(event);
        const int line = m_editor->cursorForPosition(QPoint(0, help->pos().y())).blockNumber() + 1;
        const QString text = m_editor->lineMarkText(line);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }

private:
    EditorWidget *m_editor;
};

EditorWidget::EditorWidget(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_highlighter(new QuestHighlighter(this))
    , m_lineNumbers(new LineNumberMargin(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setBackground(Colours::inactive());
    m_chosenFont = font();
    connect(this, &QPlainTextEdit::blockCountChanged, this, &EditorWidget::updateMargin);
    connect(this, &QPlainTextEdit::updateRequest, this, &EditorWidget::scrollLineNumbers);
    connect(document(), &QTextDocument::contentsChange, this, &EditorWidget::followLineMarks);
    updateMargin();
}

void EditorWidget::setLineNumbersShown(bool shown)
{
    m_lineNumbersShown = shown;
    m_lineNumbers->setVisible(marginShown());
    updateMargin();
}

bool EditorWidget::marginShown() const
{
    return m_lineNumbersShown || hasLineMarks();
}

int EditorWidget::lineNumberWidth() const
{
    if (!marginShown())
        return 0;
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    // At least three digits, so the margin does not jump for short quests.
    return fontMetrics().horizontalAdvance(u'9') * std::max(digits, 3) + 8;
}

void EditorWidget::updateMargin()
{
    const int width = lineNumberWidth();
    setViewportMargins(width, 0, 0, 0);
    const QRect area = contentsRect();
    m_lineNumbers->setGeometry(area.left(), area.top(), width, area.height());
}

void EditorWidget::scrollLineNumbers(const QRect &rect, int dy)
{
    if (!marginShown())
        return;
    if (dy)
        m_lineNumbers->scroll(0, dy);
    else
        m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
}

void EditorWidget::paintLineNumbers(QPaintEvent *event)
{
    QPainter painter(m_lineNumbers);
    painter.fillRect(event->rect(), QColor(0xD0, 0xD0, 0xD0));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    const int width = m_lineNumbers->width() - 4;
    const int height = fontMetrics().height();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top()) {
            const size_t number = size_t(block.blockNumber());
            if (number < m_marks.size() && m_marks[number].count >= 0) {
                // Never run: the whole row; run: a stripe at the margin's edge.
                const QColor colour = m_marks[number].count == 0 ? neverRunColour() : runColour();
                const int markWidth = m_marks[number].count == 0 ? m_lineNumbers->width() : 4;
                painter.fillRect(QRectF(0, top, markWidth, bottom - top).toAlignedRect(), colour);
            }
            if (m_lineNumbersShown)
                painter.drawText(0,
                                 int(top),
                                 width,
                                 height,
                                 Qt::AlignRight,
                                 QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
    }
}

QColor EditorWidget::neverRunColour()
{
    return QColor(0xF0, 0x90, 0x90);
}

QColor EditorWidget::runColour()
{
    return QColor(0x40, 0xA0, 0x40);
}

void EditorWidget::setLineMarks(const LineMarks &marks)
{
    m_marks.assign(size_t(blockCount()), Mark());
    m_markedLines = 0;
    m_marksLabel = marks.label;
    for (auto it = marks.counts.begin(); it != marks.counts.end(); ++it) {
        const QTextBlock block = document()->findBlockByNumber(it.key() - 1);
        if (!block.isValid())
            continue;
        m_marks[size_t(it.key() - 1)] = Mark{qint64(it.value()), qHash(block.text())};
        ++m_markedLines;
    }
    m_lineNumbers->setVisible(marginShown());
    updateMargin();
    m_lineNumbers->update();
    Q_EMIT lineMarksChanged();
}

void EditorWidget::clearLineMarks()
{
    const bool had = hasLineMarks();
    m_marks.clear();
    m_markedLines = 0;
    m_marksLabel.clear();
    m_lineNumbers->setVisible(marginShown());
    updateMargin();
    m_lineNumbers->update();
    if (had)
        Q_EMIT lineMarksChanged();
}

std::optional<quint64> EditorWidget::lineMark(int line) const
{
    if (line < 1 || size_t(line) > m_marks.size() || m_marks[size_t(line - 1)].count < 0)
        return std::nullopt;
    return quint64(m_marks[size_t(line - 1)].count);
}

QString EditorWidget::lineMarkText(int line) const
{
    const std::optional<quint64> count = lineMark(line);
    if (!count)
        return QString();
    QString text = *count == 0 ? QStringLiteral("Ни одна игра не выполнила эту строку")
                               : QStringLiteral("Строку выполнили игр: %1").arg(*count);
    if (!m_marksLabel.isEmpty())
        text += QStringLiteral(" (%1)").arg(m_marksLabel);
    return text;
}

void EditorWidget::followLineMarks(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    if (m_markedLines == 0)
        return;
    // The change turned the old lines first .. oldLast into first .. last. A
    // line of the new stretch whose text is that of a marked old one keeps its
    // mark (a line moved by a line break typed before it); the rest have
    // none. Colouring the text changes no text and so keeps every mark.
    const int first = document()->findBlock(position).blockNumber();
    const int last = document()->findBlock(position + std::max(charsAdded, 0)).blockNumber();
    const qsizetype grown = qsizetype(blockCount()) - qsizetype(m_marks.size());
    const qsizetype oldLast = std::min<qsizetype>(last - grown, qsizetype(m_marks.size()) - 1);
    QMultiHash<size_t, qint64> old;
    for (qsizetype i = first; i <= oldLast; ++i) {
        if (m_marks[size_t(i)].count >= 0) {
            old.insert(m_marks[size_t(i)].textHash, m_marks[size_t(i)].count);
            --m_markedLines;
        }
    }
    const auto from = m_marks.begin() + first;
    m_marks.erase(from, from + std::max<qsizetype>(oldLast - first + 1, 0));
    m_marks.insert(m_marks.begin() + first, size_t(last - first + 1), Mark());
    for (QTextBlock block = document()->findBlockByNumber(first);
         !old.isEmpty() && block.isValid() && block.blockNumber() <= last;
         block = block.next()) {
        const size_t hash = qHash(block.text());
        const auto it = old.find(hash);
        if (it == old.end())
            continue;
        m_marks[size_t(block.blockNumber())] = Mark{*it, hash};
        old.erase(it);
        ++m_markedLines;
    }
    if (m_markedLines == 0)
        clearLineMarks();
}

void EditorWidget::resizeEvent(QResizeEvent *event)
{
    // On any change of width, and on the first resize when the window is shown,
    // QPlainTextEdit lays out every line again, making a layout object for each:
    // with a large quest that costs as much as reading it in. While lines do
    // not wrap ("Переносить длинные строки" off), the width takes no part in
    // their layout; only the scroll bars need the new size.
    const int newWidth = event->size().width();
    if (lineWrapMode() == QPlainTextEdit::NoWrap && event->oldSize().width() != newWidth) {
        QResizeEvent sameWidth(event->size(), QSize(newWidth, event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&sameWidth);
    } else {
        QPlainTextEdit::resizeEvent(event);
    }
    updateMargin();
}

void EditorWidget::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMargin();
}

int EditorWidget::lastVisibleBlock() const
{
    QTextBlock block = firstVisibleBlock();
    const int height = viewport()->height();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    int last = block.blockNumber();
    while (block.isValid() && top <= height) {
        last = block.blockNumber();
        top += blockBoundingRect(block).height();
        block = block.next();
    }
    return last;
}

void EditorWidget::paintEvent(QPaintEvent *event)
{
    // Colours what is about to show, before it is drawn.
    m_highlighter->colourBlocks(firstVisibleBlock(), lastVisibleBlock());
    QPlainTextEdit::paintEvent(event);
}

void EditorWidget::setChosenFont(const QFont &font)
{
    m_chosenFont = font;
    setZoom(m_zoom);
}

void EditorWidget::setZoom(int points)
{
    const qreal chosen = m_chosenFont.pointSizeF() > 0 ? m_chosenFont.pointSizeF()
                                                       : QFontInfo(m_chosenFont).pointSizeF();
    const qreal size = std::clamp(chosen + points, qreal(MinPointSize), qreal(MaxPointSize));
    QFont shown = m_chosenFont;
    shown.setPointSizeF(size);
    setFont(shown);
    const int zoom = qRound(size - chosen);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    Q_EMIT zoomChanged(m_zoom);
}

void EditorWidget::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps)
            zoomBy(steps);
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

bool EditorWidget::isPasteKey(const QKeyEvent &event)
{
    const auto mods
        = event.modifiers()
          & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::ControlModifier)
        return false;
    return event.key() == Qt::Key_V || event.key() == kCyrillicCapitalEm
           || (event.nativeScanCode() == kVKeyScanCode && event.key() != Qt::Key_unknown);
}

void EditorWidget::pastePlainText()
{
    insertFromMimeData(QApplication::clipboard()->mimeData());
    ensureCursorVisible();
}

void EditorWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_completion && m_completion->isListKey(*event)) {
        // The completion list writes or closes.
        event->ignore();
        return;
    }
    handleKey(event);
    if (m_completion)
        m_completion->keyHandled(*event);
}

void EditorWidget::handleKey(QKeyEvent *event)
{
    if (isPasteKey(*event)) {
        // Swallowed in every case, so the control's own paste never runs.
        pastePlainText();
        event->accept();
        return;
    }
    const auto zoomMods = event->modifiers() & ~Qt::KeypadModifier;
    if (zoomMods == Qt::ControlModifier || zoomMods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Ctrl+= (also Ctrl++ and Ctrl+Shift+=), Ctrl+-, Ctrl+0, keypad too.
        switch (event->key()) {
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            zoomBy(1);
            return;
        case Qt::Key_Minus:
            zoomBy(-1);
            return;
        case Qt::Key_0:
            setZoom(0);
            return;
        default:
            break;
        }
    }
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // The widget would put a line separator inside the line (Shift+Enter);
        // a quest line ends with a line break, as plain Enter makes it.
        QKeyEvent enter(event->type(),
                        event->key(),
                        event->modifiers() & ~Qt::ShiftModifier,
                        event->nativeScanCode(),
                        event->nativeVirtualKey(),
                        event->nativeModifiers(),
                        event->text(),
                        event->isAutoRepeat(),
                        event->count());
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData *EditorWidget::createMimeDataFromSelection() const
{
    // The widget's own copy goes through toPlainText(), which turns a no-break
    // space into a plain one; copy, cut and drag carry the text's own characters.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

void EditorWidget::insertFromMimeData(const QMimeData *source)
{
    // Drops and the other paste keys bring plain text only, never a picture.
    if (source && !source->hasImage() && source->hasText())
        textCursor().insertText(lineSeparatorsToBreaks(source->text()));
}

void EditorWidget::focusInEvent(QFocusEvent *event)
{
    setBackground(QApplication::palette().color(QPalette::Base));
    QPlainTextEdit::focusInEvent(event);
}

void EditorWidget::focusOutEvent(QFocusEvent *event)
{
    setBackground(Colours::inactive());
    QPlainTextEdit::focusOutEvent(event);
}

void EditorWidget::setBackground(const QColor &colour)
{
    Colours::paint(this, QPalette::Base, colour);
}
