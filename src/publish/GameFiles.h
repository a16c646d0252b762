#pragma once

#include "core/TextEncoding.h"
#include "urq/JoinedQuest.h"
#include "urq/UrqDialect.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The quest files of a game folder, which the web URQ player joins into one
// quest: every `.qst` file of the folder (any letter case of the suffix),
// names that begin with "_" first, then in name order. Read by the folder's
// rules: a link that leads out of the folder is refused. Widget-free.
namespace GameFiles {

// The quest file names of `folder` in the player's order. A name that is a
// link leading out of the folder, or not a regular file, is left out and
// named in `refused` ("name: why").
QStringList questFiles(const QString &folder, QStringList *refused = nullptr);

// Whether `path` is a game folder: a folder that holds manifest.json.
bool isGameFolder(const QString &path);

// Whether the folder of `questFile` is a game of several files as the editor
// and `package` see it: it holds manifest.json and more than one quest file.
// The names in the player's order then, else nothing.
QStringList gameOf(const QString &questFile);

// A game read whole.
struct Game
{
    JoinedQuest quest;       // parts named by their paths (folder as given + name)
    QList<QByteArray> bytes; // each file as it is on disk, in the same order
    TextEncoding encoding;   // what the files were read in (the first's)
    UrqDialect dialect;      // what the manifest says the game starts in
    QStringList problems;    // files refused, manifest not readable: one line each
};

// How to read a game.
struct Reading
{
    // The encoding of every file; nothing: as the manifest says, or, with
    // `detect`, as each file's bytes show.
    std::optional<TextEncoding> encoding;
    bool detect = false;
    // The dialect the game starts in; nothing: as the manifest says, or dosurq.
    std::optional<UrqDialect> dialect;
    // A file of the folder taken as `openText` rather than from disk: the
    // editor's unsaved text.
    QString openFile;
    QString openText;
};

// Reads every quest file of `folder` in the player's order. Nothing, with
// `error` saying why, when the folder holds no quest file or one cannot be
// read.
std::optional<Game> load(const QString &folder, const Reading &reading, QString *error);

} // namespace GameFiles
