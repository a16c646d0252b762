#include "insert/TemplateLibrary.h"

#include "core/Text.h"
#include "core/TextEncoding.h"
#include "core/TextFile.h"

#include <QDir>

QList<TemplateLibrary::Entry> TemplateLibrary::read(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names
        = dir.entryList({QStringLiteral("*.tmpl")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QList<Entry> entries;
    for (int i = 0; i < names.size(); ++i) {
        const QString text = readText(dir.filePath(names[i]));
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
