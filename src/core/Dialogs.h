#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The modal boxes and common dialogs every command asks the user through. The
// program shows Qt's; tests script the answers.
class Dialogs
{
public:
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Icon { None, Information, Warning, Error };
    enum class Answer { Ok, Yes, No, Cancel };

    struct FileRequest
    {
        QString title;      // "" shows the platform's default title
        QString filter;     // "Desc|pattern|Desc|pattern|"
        QString initialDir; // "" leaves the choice to the platform
        QString fileName;   // presets the dialog
    };

    struct Font
    {
        QString family;
        double pointSize = 0;
    };

    virtual ~Dialogs() = default;

    // A message box; an empty title shows the program's title "Tarvel". Enter
    // presses `defaultButton` (the first button when the box has no such one).
    virtual Answer message(const QString &text,
                           Buttons buttons,
                           Icon icon = Icon::None,
                           const QString &title = QString(),
                           Answer defaultButton = Answer::Yes)
        = 0;
    // An input box preset to `defaultAnswer`; nullopt when cancelled.
    virtual std::optional<QString>
    input(const QString &prompt, const QString &title, const QString &defaultAnswer) = 0;
    // The chosen path, or nullopt when cancelled.
    virtual std::optional<QString> openFile(const FileRequest &request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest &request) = 0;
    virtual std::optional<Font> chooseFont(const Font &preset) = 0;
    // A message box with buttons of the given captions, the first the default;
    // the index of the one pressed, or -1 when the box was closed without one.
    virtual int choose(const QString &text,
                       const QStringList &buttons,
                       Icon icon = Icon::None,
                       const QString &title = QString())
        = 0;
};

// True when `path` may be written: no file is there, or the user answered Yes to
// "Файл ... уже существует. Записать поверх него?" (No is what Enter answers).
bool mayOverwrite(Dialogs &dialogs, const QString &path);
