#pragma once

#include "core/Dialogs.h"

#include <QStringList>

class QWidget;

// The boxes and common dialogs as Qt shows them, modal over the main window
// (or the window they are asked over).
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *parent = nullptr)
        : m_parent(parent)
    {}
    // Affects boxes built from now on, not one already showing.
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text,
                   Buttons buttons,
                   Icon icon,
                   const QString &title,
                   Answer defaultButton = Answer::Yes) override;
    std::optional<QString>
    input(const QString &prompt, const QString &title, const QString &defaultAnswer) override;
    std::optional<QString> openFile(const FileRequest &request) override;
    std::optional<QString> saveFile(const FileRequest &request) override;
    std::optional<Font> chooseFont(const Font &preset) override;
    int choose(const QString &text,
               const QStringList &buttons,
               Icon icon,
               const QString &title) override;

    // "Quests (*.qst)|*.qst|All Files(*.*)|*.*|" as Qt's name filters.
    static QStringList nameFilters(const QString &filter);

private:
    // The window a box stands over: the one asked for, or the main window.
    QWidget *owner() const { return over() ? over() : m_parent; }
    std::optional<QString> showFileDialog(const FileRequest &request, bool save);

    // Not owned; it must outlive its use here or be replaced through setParent(). Null gives boxes
    // without a parent.
    QWidget *m_parent;
};
