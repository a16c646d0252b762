#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Drives a modal dialog from inside its own event loop: once the top-level
// dialog named `name` shows, `steps` run on it. A dialog the steps leave open is
// closed so the test never hangs; `Run::closedByTest` then says so.
class ModalDialog
{
public:
    struct Run
    {
        bool shown = false;
        bool closedByTest = false;
    };

    static std::shared_ptr<Run> whenShown(const QString &name, std::function<void(QDialog *)> steps)
    {
        auto run = std::make_shared<Run>();
        poll(name, std::move(steps), run, 200);
        return run;
    }

    static QDialog *find(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible())
                return qobject_cast<QDialog *>(w);
        }
        return nullptr;
    }

private:
    static void poll(const QString &name,
                     std::function<void(QDialog *)> steps,
                     std::shared_ptr<Run> run,
                     int triesLeft)
    {
        QTimer::singleShot(10, [=] {
            QDialog *dialog = find(name);
            if (!dialog) {
                if (triesLeft > 0)
                    poll(name, steps, run, triesLeft - 1);
                return;
            }
            run->shown = true;
            // Steps start once a control of the dialog has the keyboard.
            (void)QTest::qWaitFor(
                [dialog] { return dialog->focusWidget() && dialog->focusWidget()->hasFocus(); });
            const QPointer<QDialog> guard(dialog);
            steps(dialog);
            if (guard && guard->isVisible()) {
                run->closedByTest = true;
                guard->reject();
            }
        });
    }
};
