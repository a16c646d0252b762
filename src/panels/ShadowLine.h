#pragma once

#include <QObject>

class QLineEdit;
class QPlainTextEdit;

// The hidden shadow line `txtTest`: the run of characters typed into the editor
// since the last Enter, kept as each key is seen, before the editor inserts it.
// Backspace takes its last character back; nothing else (caret moves, the mouse,
// pasting, Delete) touches it.
class ShadowLine : public QObject
{
    Q_OBJECT

public:
    // The editor and the line stay their owner's.
    ShadowLine(QPlainTextEdit *txt1, QLineEdit *txtTest, QObject *parent = nullptr);

Q_SIGNALS:
    // Enter was typed with `line` in the shadow line, before the line break went
    // into the text; the shadow line is emptied once every receiver has run.
    void enterTyped(const QString &line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_txt1;
    QLineEdit *m_txtTest;
};
