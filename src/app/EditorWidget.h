#pragma once

#include <QPlainTextEdit>

// The quest editing area `txt1`: a plain-text edit in one font that pastes only
// plain text and shows whether it has the focus by its background.
class EditorWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit EditorWidget(QWidget *parent = nullptr);

    // The font's character set as the settings file stores it (204 is Cyrillic).
    int charset() const { return m_charset; }
    void setCharset(int charset) { m_charset = charset; }

    // Replaces the selection with the clipboard's plain text; does nothing while
    // the clipboard holds a picture.
    void pastePlainText();

    // Ctrl+V on the V key, whatever the keyboard layout (on the Russian layout the
    // same key types "М").
    static bool isPasteKey(const QKeyEvent &event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void setBackground(const QColor &colour);

    int m_charset = 204;
};
