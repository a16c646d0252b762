#include "BenchWindow.h"

#include "ScriptedDialogs.h"

#include <QTemporaryDir>

std::unique_ptr<FrmMain> makeBenchWindow()
{
    static QTemporaryDir dir;
    static ScriptedDialogs dialogs;
    FrmMain::Context context;
    context.programDir = dir.path();
    context.dialogs = &dialogs;
    context.recoveryFolder = dir.filePath(QStringLiteral("state/tarvel/recovery"));
    return std::make_unique<FrmMain>(context);
}
