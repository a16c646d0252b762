#pragma once

#include <QObject>

class EditorBuffer;
class QPlainTextEdit;

// Help on the spot: pointing at an operator, an expression word or a system
// variable in the editor shows its form, what it does and an example, with
// what the dialect in force there reads differently (urq/UrqReference).
// Marks of the live check speak first: it is made before the check, whose
// filter then sees the pointer first.
class HoverHelp : public QObject
{
    Q_OBJECT

public:
    HoverHelp(QPlainTextEdit *edit, EditorBuffer &buffer, QObject *parent = nullptr);

    // The help for the character at widget position `position`; empty for
    // none.
    QString helpAt(int position) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_edit;
    EditorBuffer &m_buffer;
};
