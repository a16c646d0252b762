#include "app/EditorOptions.h"

#include <QSettings>

namespace {
const QString kHighlighting = QStringLiteral("View/highlighting");
const QString kCheckWhileTyping = QStringLiteral("View/checkWhileTyping");
const QString kLineNumbers = QStringLiteral("View/lineNumbers");
const QString kWrapLines = QStringLiteral("View/wrapLines");
const QString kSpelling = QStringLiteral("View/spelling");
const QString kZoom = QStringLiteral("Editor/zoom");
const QString kDocks = QStringLiteral("Map/docks");
} // namespace

EditorOptions EditorOptions::read(const QString &path)
{
    EditorOptions options;
    const QSettings file(path, QSettings::IniFormat);
    options.highlighting = file.value(kHighlighting, options.highlighting).toBool();
    options.checkWhileTyping = file.value(kCheckWhileTyping, options.checkWhileTyping).toBool();
    options.lineNumbers = file.value(kLineNumbers, options.lineNumbers).toBool();
    options.wrapLines = file.value(kWrapLines, options.wrapLines).toBool();
    options.spelling = file.value(kSpelling, options.spelling).toBool();
    bool ok = false;
    const int zoom = file.value(kZoom, 0).toInt(&ok);
    options.zoom = ok ? zoom : 0;
    options.docks = file.value(kDocks).toByteArray();
    return options;
}

bool EditorOptions::write(const QString &path) const
{
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kHighlighting, highlighting);
    file.setValue(kCheckWhileTyping, checkWhileTyping);
    file.setValue(kLineNumbers, lineNumbers);
    file.setValue(kWrapLines, wrapLines);
    file.setValue(kSpelling, spelling);
    file.setValue(kZoom, zoom);
    if (!docks.isEmpty())
        file.setValue(kDocks, docks);
    file.sync();
    return file.status() == QSettings::NoError;
}
