#pragma once

#include <QDialog>
#include <QTimer>

class QFontMetricsF;
class QPlainTextEdit;

// The information window: one borderless text box showing a caption's text,
// modal over its owner, closed by releasing Esc in the text or by its close box.
// Its tab stops line up the values of a table at the top of the text.
class FrmInfo : public QDialog
{
    Q_OBJECT

public:
    // How long after Esc comes up the window waits for the press of a held key's
    // repeat before it closes, in milliseconds.
    static constexpr int EscRepeatGap = 100;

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
    void fitUnbreakableLines(const QString &text, const QFontMetricsF &metrics);

    QPlainTextEdit *m_txtInfo;
    QTimer m_escReleased; // closes the window unless Esc goes down again
};
