#include "app/EditorWidget.h"

#include "core/Colours.h"
#include "core/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

namespace {
// X11 key code of the V key on a PC keyboard (evdev), the same on every layout.
constexpr quint32 kVKeyScanCode = 55;
constexpr int kCyrillicCapitalEm = 0x041C; // "М", on the V key of the Russian layout
} // namespace

EditorWidget::EditorWidget(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setBackground(Colours::inactive());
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
    if (isPasteKey(*event)) {
        // Swallowed in every case, so the control's own paste never runs.
        pastePlainText();
        event->accept();
        return;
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
