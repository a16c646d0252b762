/*
 * Picks the folder for the settings file and the order in which template folders are read.
 * settingsFolder() and templateFolders() work only on the paths they are given, apart from the
 * former's look at the disk, while userConfigFolder() and userTemplateFolders() ask QStandardPaths
 * for this user's folders. No function creates a folder.
 */
#include "app/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
const QString TemplateSubfolder = u"/tarvel/templates"_s;

bool isWritableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}
} // namespace

namespace ProgramFolders {

QString settingsFolder(const QString &programDir, const QString &userConfigDir)
{
    const QFileInfo settingsFile(QDir(programDir).filePath(SettingsFileName.toString()));
    // A writable settings file is enough by itself, even in a folder that is read-only.
    if ((settingsFile.isFile() && settingsFile.isWritable()) || isWritableFolder(programDir))
        return programDir;
    return userConfigDir;
}

QStringList
templateFolders(const QString &programDir, const QStringList &dataDirs, const QString &dataHome)
{
    QStringList folders{QDir::cleanPath(programDir)};
    const auto add = [&folders](const QString &dataDir) {
        if (dataDir.isEmpty())
            return;
        const QString folder = QDir::cleanPath(dataDir + TemplateSubfolder);
        // A folder met again keeps its later, more important place.
        folders.removeAll(folder);
        folders.append(folder);
    };
    // Data folders /a, /b with home /h give programDir, then the subfolder in /b, /a and /h.
    for (auto it = dataDirs.crbegin(); it != dataDirs.crend(); ++it)
        add(*it);
    add(dataHome);
    return folders;
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/tarvel"_s;
}

QStringList userTemplateFolders(const QString &programDir)
{
    // The user's own data folder first, then the system's, most important first.
    QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // standardLocations() lists the writable folder as well.
    dataDirs.removeAll(dataHome);
    return templateFolders(programDir, dataDirs, dataHome);
}

} // namespace ProgramFolders
