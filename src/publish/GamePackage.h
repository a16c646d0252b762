#pragma once

#include "publish/GameFolder.h"
#include "publish/GameResources.h"

#include <QString>
#include <QStringList>

// A game ready to publish: one zip with the quest file as it is saved, its
// `manifest.json` and `IFID.iFiction`, and the pictures, sounds and music it
// names, all at the zip's root with their folders inside the game kept - what
// a web URQ player opens. Widget-free.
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

// Builds `zipPath` for the quest file `questFile`, read in `encoding` when
// given (else as its manifest says or its bytes show) and played from `dialect`
// when given (else as its manifest says). A manifest or record that cannot be
// read stops it; one that is missing is made for the package only (the
// folder is never written to). The zip is written to a temporary file and
// renamed, so a failure leaves an old zip of that name as it was. A picture,
// sound or music file larger than MaxResourceBytes is left out and named.
Result build(const QString &questFile,
             const QString &zipPath,
             std::optional<TextEncoding> encoding = std::nullopt,
             std::optional<UrqDialect> dialect = std::nullopt);

// "строка 12: нет файла \"pics/room.png\"" and the like, for a problem.
QString problemText(const GameResources::Problem &problem);

} // namespace GamePackage
