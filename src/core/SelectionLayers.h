#pragma once

#include <QList>
#include <QObject>
#include <QTextEdit>

#include <array>

class QPlainTextEdit;

// The extra selections of an editor, kept in layers: each owner replaces only
// its own (the live check's marks, the find window's matches), and the editor
// shows them all, later layers drawn over earlier ones.
class SelectionLayers : public QObject
{
    Q_OBJECT

public:
    enum Layer { FindMatches, CheckMarks, LayerCount };

    // The layers of `edit`, made on first use; they live as long as the editor.
    static SelectionLayers &of(QPlainTextEdit *edit);

    void set(Layer layer, QList<QTextEdit::ExtraSelection> selections);
    const QList<QTextEdit::ExtraSelection> &layer(Layer layer) const { return m_layers.at(layer); }

private:
    explicit SelectionLayers(QPlainTextEdit *edit);

    QPlainTextEdit *m_edit;
    std::array<QList<QTextEdit::ExtraSelection>, LayerCount> m_layers;
};
