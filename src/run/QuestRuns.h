#pragma once

#include "run/Processes.h"

#include <QString>

#include <functional>

class CommonDialog;
class Dialogs;
class EditorBuffer;

// Test runs of the quest in the outside interpreters, a second copy of the
// editor, and compilation of the quest into a program. Each hands over a copy of
// the editor's text; the quest document itself is never saved or changed. No
// command reports an error: a step that fails is passed over.
class QuestRuns
{
public:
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
    // "Запустить URQ Win 2.xx": the run copy in the program folder, then URQ on it.
    void runUrq();
    // "Запустить Tarvel": a second editor, started without a quest.
    void startTarvel();
    // "Скомпилировать  в exe": qst2exe on a copy of the quest and a status line,
    // then the result copied where the user wants it and started.
    void compile();

    // Asks where to put the compiled program, starting at the quest's name with
    // ".exe"; refuses a quest as the target. "" when the user cancels or will not
    // overwrite an existing file.
    QString AskCompileTarget();

private:
    // Runs `start` when `toolPath` names a file; otherwise asks for the tool and,
    // once a file that exists is chosen, stores it and starts over.
    void withTool(QString &toolPath,
                  const QString &dialogTitle,
                  const QString &filter,
                  const std::function<void()> &start);
    void runInterpreter(const QString &tool, const QString &runCopy);
    void compileWith(const QString &tool);
    // Writes the editor's text in Windows-1251, exactly as it stands: the
    // outside tools read nothing else. Characters it cannot hold are written as
    // "?" and named in the status line.
    bool writeQuestCopy(const QString &path) const;

    Context m_context;
};
