#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QPlainTextEdit;

// "Играть отсюда" with a state: the variables and items the author last set
// in a game of the quest, one "NAME = VALUE" a line (an item as
// "inv_NAME = COUNT"), to start the game with, as they are or edited.
class StartStateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StartStateDialog(const QStringList &state, QWidget *parent = nullptr);

    // Shows the dialog: the state to start with ("Играть"), an empty one
    // ("Без состояния"), or nothing when it was cancelled.
    std::optional<QStringList> ask();

    // The lines of `text` that set something ("NAME = VALUE"), trimmed.
    static QStringList assignments(const QString &text);

private:
    QPlainTextEdit *m_txtState;
    bool m_empty = false;
};
