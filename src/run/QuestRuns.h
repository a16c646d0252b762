#pragma once

#include "run/Processes.h"

#include <QString>

#include <functional>
#include <optional>

class CommonDialog;
class Dialogs;
class EditorBuffer;

// Test runs of the quest in the outside interpreters, a second copy of the
// editor, and compilation of the quest into a program. Each hands over a copy of
// the editor's text; the quest document itself is never saved or changed.
class QuestRuns
{
public:
    // The outside programs whose paths the settings keep.
    enum class Tool { UrqDos, Urq, Compiler };
    static constexpr Tool Tools[] = {Tool::UrqDos, Tool::Urq, Tool::Compiler};

    struct Context
    {
        EditorBuffer *buffer = nullptr;
        CommonDialog *dlgCD = nullptr;
        Dialogs *dialogs = nullptr;
        QString programDir;  // the editor's folder
        QString programName; // the editor's executable, without its folder
        QString runFolder;   // "" for RunFolder::defaultPath()
        // The tool paths of the settings; a path the user chooses is stored here.
        QString *parURQDOS = nullptr;
        QString *parURQ = nullptr;
        QString *parQST2EXE = nullptr;
        std::function<void()> saveSettings;
        ProcessWaiter waitForCompiler;      // empty: block until the compiler ends
        std::function<QString()> questFile; // the open quest's file, "" for none
        // Writes a line into the status line.
        std::function<void(const QString &)> showStatus;
    };

    static inline const QString RunCopyName = QStringLiteral("UnderCon.qst");

    explicit QuestRuns(Context context);

    // "Запустить urq_dos": the run copy in the run folder, then urq_dos on it.
    void runUrqDos();
    // "Запустить URQ Win 2.xx": the run copy in the program folder (in the run
    // folder when the program's folder takes no file), then URQ on it.
    void runUrq();
    // "Запустить Tarvel": a second editor, started without a quest.
    void startTarvel();
    // "Скомпилировать  в exe": qst2exe on a copy of the quest and a status line,
    // then the result copied where the user wants it and started.
    void compile();

    // The path the settings keep for `tool`.
    QString toolPath(Tool tool) const;
    // Stores `path` for `tool`; saveSettings() then keeps it.
    void setToolPath(Tool tool, const QString &path);
    // Writes the settings file.
    void saveSettings() const;
    // Why `path` cannot be started as `tool` (a quest, the open quest, a missing
    // file, a file that is not a program); "" when it can.
    QString refusal(Tool tool, const QString &path) const;
    // Asks where `tool` lies, starting in the program's folder with no name
    // chosen, until a file that may be started is chosen; a refused file is
    // named and the question comes back. nullopt when the user cancels or names
    // a file that does not exist.
    std::optional<QString> askToolPath(Tool tool);

    // Asks where to put the compiled program, starting at the quest's name with
    // ".exe"; refuses a quest as the target. "" when the user cancels or will not
    // overwrite an existing file.
    QString AskCompileTarget();

private:
    QString *pathOf(Tool tool) const;
    // Runs `start` on the stored path of `tool` when it may be started;
    // otherwise says what is wrong with a stored path, asks for the tool and,
    // once one is chosen, stores it and starts over.
    void withTool(Tool tool, const std::function<void(const QString &)> &start);
    // Writes `bytes` as the run copy `copy` and starts `tool` on it; says so,
    // and starts nothing, when the copy cannot be written.
    void startOnCopy(const QString &tool, const QString &copy, const QByteArray &bytes);
    void compileWith(const QString &tool);
    // The run folder, made when missing; nullopt, named in the status line,
    // when it is not safe to write into.
    std::optional<QString> runFolder() const;
    // The editor's text in Windows-1251, exactly as it stands: the outside
    // tools read nothing else. Characters it cannot hold become "?" and are
    // named in the status line.
    QByteArray questCopy() const;
    // Says that a run copy could not be written at `path`.
    void copyNotWritten(const QString &path) const;

    Context m_context;
};
