#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Whole-file reading and writing.

// True when `path` names an existing file (symlinks followed); false for "", a
// folder or a missing path.
bool FileExists(const QString &path);

// The largest file read whole. The editor counts positions in `int`, and a text
// with bare LF line ends doubles them when each becomes CR LF: 1 GB stays inside.
constexpr qint64 MaxTextFileBytes = qint64(1) << 30;

// Why a file was not read.
enum class ReadFailure {
    None,
    Unreadable, // missing, a folder, or no permission
    TooLarge,   // more than MaxTextFileBytes; nothing of it was read
};

// The file's bytes, or nullopt when it cannot be read; `failure` then says why.
// Paths are taken as NativePath gives them.
std::optional<QByteArray> readWholeFile(const QString &path, ReadFailure *failure = nullptr);

// "Файл ... слишком велик ...": what the editor and the command-line tool say
// about a file over MaxTextFileBytes.
QString tooLargeMessage(const QString &path);

// What a failed write left on disk.
enum class WriteFailure {
    None,           // nothing failed
    OldFileWhole,   // the file is as it was before (or still missing)
    OldFileDamaged, // a write in place broke off: the file holds neither text whole
};

// Writes to a temporary file beside the target and renames it over the target,
// so a failed or interrupted write leaves the old file whole. Only where the
// folder refuses the temporary file for want of permission is the target itself
// rewritten in place, and only once every byte of the new text is known to fit.
// False on any failure; `failure` then says what is left and `cause` why, in
// words for the author: "нет места на диске", "нет свободных индексных
// дескрипторов (inode)", "превышена дисковая квота", "файловая система только
// для чтения", "нет прав на запись в папку \"...\"" and the like.
bool writeWholeFile(const QString &path,
                    QByteArrayView bytes,
                    WriteFailure *failure = nullptr,
                    QString *cause = nullptr);
