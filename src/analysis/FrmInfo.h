#pragma once

#include <QDialog>

class QPlainTextEdit;

// The information window: one borderless text box showing a caption's text,
// modal over its owner, closed by releasing Esc in the text or by its close box.
class FrmInfo : public QDialog
{
    Q_OBJECT

public:
    explicit FrmInfo(QWidget *owner = nullptr);

    // The text shown; CR LF, a bare LF or CR each break a line.
    void setText(const QString &text);
    void setCaption(const QString &caption);

    // Shows `text` under `caption` modally over `owner`; returns once the window
    // is closed. Every showing starts from a fresh window.
    static void showModal(QWidget *owner, const QString &caption, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_txtInfo;
};
