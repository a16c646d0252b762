#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

// "Перейти к метке...": a field over the quest's labels; typing keeps the labels
// whose names hold what is typed, anywhere, and Enter goes to the chosen one
// (the first when none is chosen).
class FrmGoToLabel : public QDialog
{
    Q_OBJECT

public:
    explicit FrmGoToLabel(QWidget *owner);

    // Lists `entries` (":name", in text order) and empties the field.
    void setLabels(const QStringList &entries);
    // The entries shown now.
    QStringList shownLabels() const;

Q_SIGNALS:
    // The user chose a label entry.
    void labelChosen(const QString &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void filter();
    void choose();

    QStringList m_entries;
    QLineEdit *m_txtLabel = nullptr;
    QListWidget *m_lstLabels = nullptr;
};
