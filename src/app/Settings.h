#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The settings kept in tarvel.ini: editor font, run counter, tool paths, two menu
// check marks and the recent-file list.
struct TarvelSettings
{
    static constexpr int RecentFileCount = 10;

    int parNum = 0;              // run counter: the ordinal of the current start
    QString parWF;               // editor font name
    int parWS = 0;               // editor font size in whole points
    int parWC = 0;               // editor font character set (204 is Cyrillic)
    QString parQST;              // folder of the quest last chosen, with trailing separator
    QString parURQ;              // URQ interpreter for Windows
    QString parURQDOS;           // DOS interpreter urq_dos
    QString parQST2EXE;          // compiler qst2exe
    bool statusIndicator = true; // "Индикатор изменений текста"
    bool labelSort = false;      // "Сортировать метки"
    // Recent-file entries 1 to 10 in menu order; "" is an empty entry.
    QStringList lastFiles = QStringList(RecentFileCount, QString());

    bool operator==(const TarvelSettings &other) const = default;
};

// Rounds to the nearest whole number, an exact half to the even neighbour
// (10.5 -> 10, 11.5 -> 12). Values beyond the int range give its nearest end,
// NaN gives 0.
int roundHalfEven(double value);

// Reading and writing the text of tarvel.ini. The caller does the file I/O.
namespace SettingsFile {

// What the program starts with when tarvel.ini is missing.
TarvelSettings missingFileDefaults(const QString &programDir);

// The settings a file's text gives, starting from the initial values (0, "",
// the check marks as designed). Lines may end with CR LF, CR or LF.
TarvelSettings read(QStringView text);

// The file's 24 lines, CR LF after each but the last.
QString write(const TarvelSettings &settings);

// The file's bytes: Windows-1251, as the file has always been, unless the text
// holds a character Windows-1251 cannot (a path such as "Zoë café"); then the
// whole file is UTF-8, so that no path comes back as "?".
QByteArray encode(const QString &text);
// The text of the file's bytes: UTF-8 when they are valid UTF-8 and not plain
// ASCII, otherwise Windows-1251 (Cyrillic in Windows-1251 is never valid UTF-8
// in practice: its small letters are not UTF-8 sequences).
QString decode(QByteArrayView bytes);

// Fills each empty tool path whose program lies in programDir.
void fillDefaultToolPaths(TarvelSettings &settings, const QString &programDir);

} // namespace SettingsFile
