#pragma once

#include <QString>

// What tells one version of a file on disk from another without reading it:
// its inode, size and modification time to the nanosecond.
struct FileStamp
{
    bool exists = false;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // The file as it is now (symlinks followed).
    static FileStamp of(const QString &path);

    bool operator==(const FileStamp &) const = default;
};
