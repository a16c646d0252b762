#pragma once

#include "insert/Template.h"

#include <QList>
#include <QString>
#include <QStringList>

// The template files: every "*.tmpl" file of the template folders, in the
// alphabetical order of the names. A file of a later folder replaces the one of
// the same name from an earlier folder. Each keeps its place in that order as
// its index, also when files before it were empty or unreadable and made no entry.
class TemplateLibrary
{
public:
    struct Entry
    {
        int index = 0;
        QString fileName;
        Template tmpl;
    };

    // The folders in the order they are read, the most important last.
    static QList<Entry> read(const QStringList &folders);
    static QList<Entry> read(const QString &folder) { return read(QStringList{folder}); }

    // A file's text as a template reads it: Windows-1251, line ends made CR LF;
    // "" when the file cannot be read.
    static QString readText(const QString &path);

    // The menu caption: the title, or "шаблон без названия №" and the index.
    static QString caption(const Template &tmpl, int index);
    // The caption of the template's help entry.
    static QString helpCaption(const QString &caption);
};
