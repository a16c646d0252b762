#include "insert/TemplateLibrary.h"

#include "core/Text.h"
#include "core/TextEncoding.h"
#include "core/TextFile.h"

#include <QDir>
#include <QMap>

#include <algorithm>

QList<TemplateLibrary::Entry> TemplateLibrary::read(const QStringList &folders)
{
    // File name -> its path in the last folder that holds it.
    QMap<QString, QString> paths;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.tmpl")}, QDir::Files))
            paths.insert(name, dir.filePath(name));
    }
    QStringList names = paths.keys();
    // Letter case aside, then by case so that the order never depends on the folders.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    QList<Entry> entries;
    for (int i = 0; i < names.size(); ++i) {
        const QString text = readText(paths.value(names[i]));
        if (text.isEmpty())
            continue;
        entries.append({i, names[i], Template(text)});
    }
    return entries;
}

QString TemplateLibrary::readText(const QString &path)
{
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return QString();
    // Templates written on Linux end their lines with LF alone, and may be in
    // UTF-8 like the quests they serve; the markers want CR LF.
    return normalizeLineEnds(TextEncoding::detect(*bytes).decode(*bytes));
}

QString TemplateLibrary::caption(const Template &tmpl, int index)
{
    if (!tmpl.title().isEmpty())
        return tmpl.title();
    return QStringLiteral("шаблон без названия №") + QString::number(index);
}

QString TemplateLibrary::helpCaption(const QString &caption)
{
    return QStringLiteral("Подробнее про ") + caption;
}
