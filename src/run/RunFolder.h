#pragma once

#include <QString>

#include <optional>

// The private folder where run copies and compilation files are written:
// /tmp/tarvel-<uid>. Its file names are fixed, so it must be a real folder that
// only this user can reach; otherwise another user could plant the program the
// editor starts, or a link that makes it write over some other file.
namespace RunFolder {

// "/tmp/tarvel-" followed by the user's numeric id.
QString defaultPath();

// Creates `path` with mode 0700 when it is missing. Gives the path back when it
// is a folder (not a link to one) owned by this user with no permission for
// group or others; nullopt otherwise.
std::optional<QString> prepare(const QString &path);

} // namespace RunFolder
