#pragma once

#include "urq/QuestOutline.h"
#include "urq/UrqDialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The pictures, sounds and music a quest names, found in its folder the way a
// player on Windows finds them: each part of a name matched without regard to
// letter case. A name that leads out of the folder (an absolute path, "..", a
// link pointing elsewhere) is refused. Widget-free.
namespace GameResources {

// One file to pack: its path inside the game folder with the names the
// folder and file have on disk ("Pics/Room.PNG"), and where it lies now.
struct File
{
    QString stored;
    QString path;
};

// A name the quest writes that gives no file.
struct Problem
{
    enum class Kind : quint8 { Missing, Refused };
    Kind kind = Kind::Missing;
    QString written; // as the quest writes it
    int line = 0;    // 1-based line of the quest text
    QString reason;  // Refused: why, one short phrase
    QString file;    // the quest file of a game of several files; "" for one
};

struct Found
{
    QList<File> files; // each once, in the order the quest first names them
    QList<Problem> problems;
};

// What the quest `text` names, looked for in `folder` (the quest's folder).
// A name built in the game (`#...$`) takes every file that fits it, its
// `#...$` parts standing for any text. Names of web pages ("http://...") and
// pictures written into the text ("data:") are no files and are left alone.
Found find(QStringView text, UrqDialect dialect, const QString &folder);

// One name looked for in `folder`: a file, a problem (line 0) or neither.
struct Resolved
{
    std::optional<File> file;
    std::optional<Problem> problem;
};
Resolved resolve(const QString &written, const QString &folder);

// A file of `folder` itself by that very name (`manifest.json`,
// `IFID.iFiction`), by the same rules: refused when it is a link that leads
// out of the folder or something other than a regular file. Neither a file
// nor a problem when there is no such name.
Resolved resolveOwn(const QString &name, const QString &folder);

// The bytes of such a file when it holds at most `maxBytes`. Nullopt with
// `error` empty when there is none, else with `error` saying why in one short
// phrase ("ссылка ведёт за папку квеста", "не обычный файл", ...). Never blocks
// on a pipe and never follows a link swapped in after the check.
std::optional<QByteArray>
readOwn(const QString &name, const QString &folder, qint64 maxBytes, QString *error);

} // namespace GameResources
