#pragma once

#include "player/Walkthrough.h"

#include <QString>
#include <QStringList>

#include <optional>

// Walkthrough files on disk: the ones that belong to a quest, reading and writing.
namespace WalkFiles {

// The walks of the quest at `questPath`: every `*.walk` in its folder whose
// name starts with the quest's name (without `.qst`), in order of name, as paths
// in the quest's folder.
QStringList find(const QString &questPath);

// Reads a walk file (UTF-8, a byte-order mark allowed). nullopt with `error`
// filled when the file cannot be read (line 0) or a line is not a walk's.
std::optional<Walkthrough> read(const QString &path, Walkthrough::Error *error);

// Writes `walk` to `path` in UTF-8; false when it cannot be written.
bool write(const QString &path, const Walkthrough &walk, const QString &header = QString());

} // namespace WalkFiles
