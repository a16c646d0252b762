#pragma once

#include "insert/Template.h"

#include <QList>
#include <QString>

// The template files of the program's folder: every "*.tmpl" file, in the
// alphabetical order of the names. Each keeps its place in that order as its
// index, also when files before it were empty or unreadable and made no entry.
class TemplateLibrary
{
public:
    struct Entry
    {
        int index = 0;
        QString fileName;
        Template tmpl;
    };

    static QList<Entry> read(const QString &folder);

    // A file's text as a template reads it: Windows-1251, line ends made CR LF;
    // "" when the file cannot be read.
    static QString readText(const QString &path);

    // The menu caption: the title, or "шаблон без названия №" and the index.
    static QString caption(const Template &tmpl, int index);
    // The caption of the template's help entry.
    static QString helpCaption(const QString &caption);
};
