#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Whole-file reading and writing.

// True when `path` names an existing file (symlinks followed); false for "", a
// folder or a missing path.
bool FileExists(const QString &path);

// The file's bytes, or nullopt when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString &path);

// Writes to a temporary file beside the target and renames it over the target,
// so a failed or interrupted write leaves the old file whole. Where the folder
// allows no new file, the target itself is rewritten in place. False on any failure.
bool writeWholeFile(const QString &path, QByteArrayView bytes);
