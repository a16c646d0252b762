#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its files. A program that may write beside itself (a
// checkout, a portable copy) keeps everything there; an installed one, whose
// folder is read-only, keeps its settings in the user's configuration folder
// and also reads templates from the XDG data folders.
namespace ProgramFolders {

// The settings file's name.
inline constexpr QStringView SettingsFileName = u"tarvel.ini";

// The folder of the settings files: programDir when it holds a writable
// settings file or is itself writable, otherwise userConfigDir.
QString settingsFolder(const QString &programDir, const QString &userConfigDir);

// The template folders in the order they are read, a file of a later folder
// replacing the one of the same name from an earlier folder: the program's
// folder, then "tarvel/templates" in each system data folder, then in the user's
// own data folder. dataDirs are given the XDG way, the most important first, so
// they are read last to first. Each folder comes once.
QStringList
templateFolders(const QString &programDir, const QStringList &dataDirs, const QString &dataHome);

// "tarvel" in $XDG_CONFIG_HOME (~/.config/tarvel by default).
QString userConfigFolder();
// templateFolders() for this user: $XDG_DATA_DIRS and $XDG_DATA_HOME, with their
// defaults when unset.
QStringList userTemplateFolders(const QString &programDir);

} // namespace ProgramFolders
