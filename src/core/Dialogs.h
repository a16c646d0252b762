#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QWidget;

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
        QString style; // as the font's family names it ("Book", "Bold Italic"); "" for regular
    };

    // While one lives, the boxes and dialogs stand over `window` (a window of
    // the program's own, such as the player) instead of the main window.
    class Over
    {
    public:
        Over(Dialogs &dialogs, QWidget *window)
            : m_dialogs(dialogs)
            , m_previous(std::exchange(dialogs.m_over, window))
        {}
        ~Over() { m_dialogs.m_over = m_previous; }
        Over(const Over &) = delete;
        Over &operator=(const Over &) = delete;

    private:
        Dialogs &m_dialogs;
        QWidget *m_previous;
    };

    virtual ~Dialogs() = default;

    // The window the boxes stand over now; nullptr for the main window.
    QWidget *over() const { return m_over; }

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

private:
    QWidget *m_over = nullptr;
};

// True when `path` may be written: no file is there, or the user answered Yes to
// "Файл ... уже существует. Записать поверх него?" (No is what Enter answers).
bool mayOverwrite(Dialogs &dialogs, const QString &path);
