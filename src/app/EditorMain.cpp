#include "app/EditorMain.h"

#include "app/FrmMain.h"
#include "app/ProgramFolders.h"
#include "app/ProgramStyle.h"
#include "app/QtDialogs.h"
#include "app/QtTranslation.h"
#include "app/TerminationSignals.h"
#include "core/NativePath.h"
#include "core/PlainTextEditBuffer.h"
#include "document/QuestDocument.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>

namespace {
// The window whose unsaved text an exit() from elsewhere copies first: the X
// library ends the program so when the display is gone.
FrmMain *g_window = nullptr;

void copyBeforeExit()
{
    if (!g_window)
        return;
    // From another thread the window's text is not to be touched: the copies
    // asked for already hold every change the window showed.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        g_window->recovery().writeNow();
    else
        g_window->recovery().waitForDone();
}
} // namespace

int runEditor(int &argc, char **argv, const std::function<void(FrmMain &)> &whenShown)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new ProgramStyle);
    FrmMain::Context context;
    // The arguments as the system gives them (Qt has taken its own out): a file
    // name that is not UTF-8 still names its file.
    for (int i = 1; i < argc; ++i)
        context.arguments.append(NativePath::decode(argv[i]));
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvel"));
    // Every window of the program, the player's and the check window too.
    QApplication::setWindowIcon(FrmMain::programIcon());
    installRussianQtTranslation(app);

    QtDialogs dialogs;
    context.programDir = QApplication::applicationDirPath();
    context.settingsDir
        = ProgramFolders::settingsFolder(context.programDir, ProgramFolders::userConfigFolder());
    context.templateDirs = ProgramFolders::userTemplateFolders(context.programDir);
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
    g_window = &window;
    static const bool copiesBeforeExit = std::atexit(copyBeforeExit) == 0;
    Q_UNUSED(copiesBeforeExit);
    window.startUp();
    window.showMaximized();
    if (whenShown)
        whenShown(window);
    const int code = app.exec();
    g_window = nullptr;
    return code;
}
