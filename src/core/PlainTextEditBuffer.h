#pragma once

#include "core/ChunkedText.h"
#include "core/EditorBuffer.h"

#include <QFuture>
#include <QMetaObject>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QTextDocument;

// The quest text held by the editor widget, seen as an EditorBuffer.
//
// The widget keeps a line break as one block break where the buffer counts CR
// and LF, so an offset is the widget position plus the number of the block that
// holds it. Both mappings use the document's block lookups and cost a few
// O(log n) steps; nothing here copies or walks the whole document except text().
class PlainTextEditBuffer : public EditorBuffer
{
public:
    // The widget stays the caller's; it must outlive this buffer.
    explicit PlainTextEditBuffer(QPlainTextEdit *edit);
    ~PlainTextEditBuffer() override;
    PlainTextEditBuffer(const PlainTextEditBuffer &) = delete;
    PlainTextEditBuffer &operator=(const PlainTextEditBuffer &) = delete;

    // From now on keeps a copy of the document's characters in chunks, in step
    // with every change, so that deferredText() takes the whole text in a few
    // microseconds however long it is (at the price of a second copy of the
    // text in memory). For the editor whose text is copied while the user
    // types; the widget must keep its document.
    void followChanges();

    // With followChanges(), tells the listener of every change of the kept copy.
    void setChangeListener(ChangeListener listener) override;
    bool tellsChanges() const override { return m_copy != nullptr; }

    QString text() const override;
    // With followChanges(), shares the chunks of the kept copy; otherwise
    // copies the document's characters. The line ends are written later, by
    // the returned function.
    std::function<QString()> deferredText() const override;
    LineWalk lines() const override;
    void setText(QString text) override;
    void replaceTextAsEdit(QString text) override;
    void replaceAsEdit(const QList<Replacement> &replacements) override;
    void reloadText(QString text) override;
    void reloadHeldText() override;
    int length() const override;
    QString textRange(int start, int len) const override;
    int validOffset(int offset) const override { return toOffset(toWidget(offset)); }

    int selStart() const override;
    void setSelStart(int offset) override;
    int selLength() const override;
    void setSelLength(int len) override;
    void setSelText(const QString &text) override;

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    void setFocus() override;
    void centreCaret() override;

    // Widget position of a text offset (clamped to 0..length()); an offset on
    // the LF of a line break gives the end of its block, like its CR.
    int toWidget(int offset) const;
    // Text offset of a widget position (clamped to the document).
    int toOffset(int position) const;

private:
    // The largest block number b with position(b) + b <= offset.
    int blockOfOffset(int offset) const;
    // Fills the document with `held`, its line breaks already U+2029.
    void setHeldText(const QString &held);
    // Whether the document holds `text` (its line breaks taken as the
    // document takes them).
    bool holds(QStringView text) const;
    // Brings the kept copy up to a change of the document.
    void takeChange(int position, int removed, int added);
    void followDocument();
    // The kept copy took the whole text again.
    void tellWhole();

    QPlainTextEdit *m_edit;
    std::unique_ptr<ChunkedText> m_copy; // the document's characters, kept by followChanges()
    QMetaObject::Connection m_following;
    bool m_replacingText = false; // setText() is filling the document
    ChangeListener m_listener;
};
