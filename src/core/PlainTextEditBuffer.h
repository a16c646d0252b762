#pragma once

#include "core/EditorBuffer.h"

class QPlainTextEdit;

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

    QString text() const override;
    // Copies the document's characters only; the line ends are written later.
    std::function<QString()> deferredText() const override;
    void setText(const QString &text) override;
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

    QPlainTextEdit *m_edit;
};
