#pragma once

#include "EditorBuffer.h"

// An EditorBuffer over a plain QString, for testing commands without widgets.
class StringBuffer : public EditorBuffer
{
public:
    StringBuffer() = default;
    explicit StringBuffer(const QString &text);

    QString text() const override { return m_text; }
    void setText(QString text) override;
    int length() const override { return int(m_text.size()); }
    QString textRange(int start, int len) const override;
    int validOffset(int offset) const override { return validOffset(qint64(offset)); }

    int selStart() const override { return m_selStart; }
    void setSelStart(int offset) override;
    int selLength() const override { return m_selLength; }
    void setSelLength(int len) override;
    void setSelText(const QString &text) override;

    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void setFocus() override { m_focus = true; }

    bool hasFocus() const { return m_focus; }
    // How many times setText() and setSelText() were called.
    int changeCount() const { return m_changeCount; }

private:
    // validOffset() for sums of offsets that may pass the int range.
    int validOffset(qint64 offset) const;

    QString m_text;
    int m_selStart = 0;
    int m_selLength = 0;
    int m_changeCount = 0;
    bool m_enabled = true;
    bool m_focus = false;
};
