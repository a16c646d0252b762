#include "app/FrmMain.h"
#include "app/QtDialogs.h"
#include "app/QtTranslation.h"
#include "app/TerminationSignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    installRussianQtTranslation(app);

    QtDialogs dialogs;
    FrmMain::Context context;
    context.programDir = QApplication::applicationDirPath();
    context.arguments = QApplication::arguments().mid(1);
    context.dialogs = &dialogs;
    // Ends at once, without the close event that would write the settings.
    context.quit = [] {
        QCoreApplication::exit(0);
    };

    FrmMain window(std::move(context));
    dialogs.setParent(&window);
    // The unsaved text is copied before the program ends on a signal or with the session.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window, &FrmMain::terminate);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &FrmMain::commitSession);
    window.startUp();
    window.showMaximized();
    return app.exec();
}
