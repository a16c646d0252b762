#include "app/EditorWidget.h"

#include "core/Colours.h"
#include "core/Text.h"
#include "editing/EditorCompletion.h"
#include "editing/QuestHighlighter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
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
    updateMargin();
}

void EditorWidget::setLineNumbersShown(bool shown)
{
    m_lineNumbersShown = shown;
    m_lineNumbers->setVisible(shown);
    updateMargin();
}

int EditorWidget::lineNumberWidth() const
{
    if (!m_lineNumbersShown)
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
    if (!m_lineNumbersShown)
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
