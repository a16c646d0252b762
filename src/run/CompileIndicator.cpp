#include "run/CompileIndicator.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

CompileIndicator::CompileIndicator(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("compileIndicator"));
    setWindowTitle(QStringLiteral("Tarvel"));
    setWindowModality(Qt::ApplicationModal);
    auto *label = new QLabel(QStringLiteral("Компиляция..."), this);
    label->setObjectName(QStringLiteral("lblCompile"));
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 20, 32, 20);
    layout->addWidget(label);
    setFixedSize(sizeHint());
}

void CompileIndicator::waitFor(QWidget *owner, QProcess &process)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() == QProcess::NotRunning)
        return;
    CompileIndicator indicator(owner);
    indicator.show();
    loop.exec();
    indicator.m_finished = true;
    indicator.hide();
}

void CompileIndicator::reject()
{
    // Esc does not end the wait: the compiler is still running.
}

void CompileIndicator::closeEvent(QCloseEvent *event)
{
    if (m_finished)
        event->accept();
    else
        event->ignore();
}
