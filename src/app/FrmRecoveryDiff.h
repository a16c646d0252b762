#pragma once

#include <QDialog>

class QPlainTextEdit;

// A read-only window showing how a recovery copy differs from its file.
class FrmRecoveryDiff : public QDialog
{
    Q_OBJECT

public:
    FrmRecoveryDiff(const QString &caption, const QString &text, QWidget *owner = nullptr);

    // Shows the window modally over `owner`; returns once it is closed.
    static void showModal(QWidget *owner, const QString &caption, const QString &text);

private:
    QPlainTextEdit *m_txtDiff;
};
