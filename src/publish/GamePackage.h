#pragma once

#include "publish/GameFolder.h"
#include "publish/GameResources.h"

#include <QString>
#include <QStringList>

// A game ready to publish: one zip with the quest files as they are saved
// (every quest file of a game folder: the web player joins them all), its
// `manifest.json` and `<IFID>.iFiction`, and the pictures, sounds and music
// they name, all at the zip's root with their folders inside the game kept -
// what a web URQ player opens. Widget-free.
namespace GamePackage {

// The largest picture, sound or music file packed.
constexpr qint64 MaxResourceBytes = qint64(512) * 1024 * 1024;

struct Result
{
    bool written = false;                   // the zip is there, whole
    QString error;                          // not written: why, one line
    QStringList entries;                    // what the zip holds, in its order
    QList<GameResources::Problem> problems; // named but missing, or refused
    QStringList notes;                      // things the author may want to know
};

// How much of the folder to take.
struct Packing
{
    // Every quest file of the folder even without a manifest (a folder with
    // manifest.json is a game of all its quest files anyway).
    bool wholeGame = false;
    // Rewrite a manifest and a record the web player would refuse in the
    // form it accepts (GameFolder::write) before packing.
    bool fix = false;
};

// Builds `zipPath` for the quest file `questFile`, read in `encoding` when
// given (else as its manifest says or its bytes show) and played from `dialect`
// when given (else as its manifest says). A manifest or record that cannot be
// read stops it; one that is missing is made for the package only (the
// folder is never written to). The zip is written to a temporary file and
// renamed, so a failure leaves an old zip of that name as it was. A picture,
// sound or music file larger than MaxResourceBytes is left out and named.
// What the web player would refuse (GameFolder::refusals) stops it unless
// `packing.fix`.
Result build(const QString &questFile,
             const QString &zipPath,
             std::optional<TextEncoding> encoding = std::nullopt,
             std::optional<UrqDialect> dialect = std::nullopt,
             const Packing &packing = Packing());

// The message that stops a package the web player would refuse: the
// refusals, each on a line of its own after the first.
QString refusalText(const QStringList &refusals);

// "строка 12: нет файла \"pics/room.png\"" and the like, for a problem.
QString problemText(const GameResources::Problem &problem);

} // namespace GamePackage
