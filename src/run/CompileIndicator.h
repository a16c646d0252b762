#pragma once

#include <QDialog>

class QProcess;

// A small modal "Компиляция..." window shown while the compiler runs: the editor
// keeps drawing itself but takes no input, and the window cannot be closed
// before the compiler ends.
class CompileIndicator : public QDialog
{
    Q_OBJECT

public:
    explicit CompileIndicator(QWidget *owner = nullptr);

    // Shows the window over `owner` until `process` has ended.
    static void waitFor(QWidget *owner, QProcess &process);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_finished = false;
};
