#pragma once

#include "ScriptedDialogs.h"
#include "app/FrmMain.h"
#include "core/TextFile.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A main window started in a temporary program folder, with scripted dialogs
// and a pinned date.
struct WindowHarness
{
    QTemporaryDir dir;
    QTemporaryDir stateDir; // recovery copies, apart from the program's folder
    QString recoveryFolder = stateDir.filePath(QStringLiteral("tarvel/recovery"));
    RecoveryKeeper::Timing recoveryTiming;
    ScriptedDialogs dialogs;
    Dialogs *realDialogs = nullptr; // the window's boxes in place of the scripted ones
    QDate today{2026, 1, 2};        // a day without a holiday
    QDateTime now{today, QTime(9, 5, 7)};
    int quitCalls = 0;
    std::function<void(FrmMain &)> beforeStartUp;
    std::unique_ptr<FrmMain> window;

    FrmMain &start(const QStringList &arguments = {})
    {
        FrmMain::Context context;
        context.programDir = dir.path();
        context.arguments = arguments;
        context.dialogs = realDialogs ? realDialogs : &dialogs;
        // Run copies and compilation files stay inside the test's folder.
        context.runFolder = path(QStringLiteral("run"));
        context.recoveryFolder = recoveryFolder;
        // The user's spelling word list stays inside the test's folders too.
        context.userWordsFile = stateDir.filePath(QStringLiteral("tarvel/words"));
        context.recoveryTiming = recoveryTiming;
        context.today = [date = today] {
            return date;
        };
        context.now = [this] {
            return now;
        };
        context.quit = [this] {
            ++quitCalls;
        };
        window = std::make_unique<FrmMain>(std::move(context));
        if (beforeStartUp)
            beforeStartUp(*window);
        window->startUp();
        return *window;
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString iniPath() const { return path(QStringLiteral("tarvel.ini")); }

    QByteArray read(const QString &file) const { return readWholeFile(file).value_or("<missing>"); }
    void write(const QString &file, const QByteArray &bytes) const
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QAction *action(const char *name) const
    {
        return window->findChild<QAction *>(QLatin1String(name));
    }
    template<typename T>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // Opens a top-level menu the way a click on its title does, then closes it.
    void openMenu(const char *name) const
    {
        QMenu *menu = child<QMenu>(name);
        Q_EMIT menu->aboutToShow();
    }
};
