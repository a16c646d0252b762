// The least a Qt program does to show a quest: a main window around a plain
// text editor holding the file decoded from Windows-1251. The yardstick for the
// editor's own start.
#include "StartupProbe.h"

#include "core/Cp1251.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *edit = new QPlainTextEdit;
    window.setCentralWidget(edit);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        edit->setPlainText(Cp1251::decode(file.readAll()));
    }
    window.showMaximized();
    reportReadyAfterFirstPaint(edit->viewport());
    return app.exec();
}
