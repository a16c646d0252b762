#pragma once

#include <QByteArray>
#include <QString>

// The editor's own switches, kept in tarvel.conf beside tarvel.ini (Qt's INI
// form, UTF-8). tarvel.ini keeps its fixed lines; versions that know nothing
// of these switches simply leave the second file alone.
struct EditorOptions
{
    static constexpr QStringView FileName = u"tarvel.conf";

    bool highlighting = true;     // "Подсветка синтаксиса"
    bool checkWhileTyping = true; // "Проверять при наборе"
    bool lineNumbers = true;      // "Номера строк"
    bool wrapLines = true;        // "Переносить длинные строки"
    bool spelling = true;         // "Проверять орфографию"
    int zoom = 0;                 // points added to the chosen editor font
    QByteArray docks;             // the main window's docks (the map): place, size, shown

    bool operator==(const EditorOptions &other) const = default;

    // The options a file holds; a missing file or key keeps its default.
    static EditorOptions read(const QString &path);
    // False when the file could not be written.
    bool write(const QString &path) const;
};
