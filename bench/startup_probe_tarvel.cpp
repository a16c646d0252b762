// The editor program as users start it, reporting when the quest named on its
// command line is shown in an idle window with both panels filled.
#include "StartupProbe.h"

#include "app/EditorMain.h"
#include "app/FrmMain.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    return runEditor(argc, argv, [](FrmMain &window) {
        reportReadyAfterFirstPaint(
            window.findChild<QPlainTextEdit *>(QStringLiteral("txt1"))->viewport());
    });
}
