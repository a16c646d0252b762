#include "TextFile.h"

#include "core/NativePath.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openNative(const QString &path, int flags)
{
    return ::open(NativePath::encode(path).constData(), flags | O_CLOEXEC | O_NOCTTY);
}

bool writeAllAt(int fd, QByteArrayView bytes, off_t offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote
            = ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), offset + done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// Rewrites the file itself. The space is made sure of first: reserved where the
// file system can, and in any case the file grows to its new length with the new
// tail before a byte of the old text is overwritten, so a full disk, a quota or a
// size limit stops the write while the old text is still whole.
WriteFailure writeInPlace(const QByteArray &target, QByteArrayView bytes)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return WriteFailure::OldFileWhole;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return WriteFailure::OldFileWhole;
    const off_t oldSize = info.st_size;
    const off_t newSize = off_t(bytes.size());
    if (newSize > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        return WriteFailure::OldFileWhole;
    if (newSize > oldSize && !writeAllAt(fd, bytes.sliced(oldSize), oldSize)) {
        return ::ftruncate(fd, oldSize) == 0 ? WriteFailure::OldFileWhole
                                             : WriteFailure::OldFileDamaged;
    }
    if (!writeAllAt(fd, bytes.first(qsizetype(std::min(oldSize, newSize))), 0))
        return WriteFailure::OldFileDamaged;
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return WriteFailure::OldFileDamaged;
    return ::fsync(fd) == 0 ? WriteFailure::None : WriteFailure::OldFileDamaged;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes a temporary file beside the target and renames it over the target (the
// file a link points to, when the target is a link), keeping the old file's
// permissions. Only a folder that refuses the temporary file for want of
// permission (read-only to this user, or immutable) has the target rewritten in
// place; a full disk, an exhausted inode table or a quota leaves it as it was.
WriteFailure writeThroughTemporaryFile(const QString &path, QByteArrayView bytes)
{
    QByteArray target = NativePath::encode(path);
    if (char *real = ::realpath(target.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old
    {
    };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return WriteFailure::OldFileWhole;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder
        = slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
    const QByteArray name = target.mid(slash + 1);

    QByteArray temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM))
            return writeInPlace(target, bytes);
        return WriteFailure::OldFileWhole;
    }
    bool written = ::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) == 0
                   && writeAllAt(fd, bytes, 0) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return WriteFailure::OldFileWhole;
    }
    return WriteFailure::None;
}

} // namespace

bool FileExists(const QString &path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::stat(NativePath::encode(path).constData(), &info) == 0
           && S_ISREG(info.st_mode);
}

std::optional<QByteArray> readWholeFile(const QString &path, ReadFailure *failure)
{
    const auto fail = [failure](ReadFailure why) {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    if (failure)
        *failure = ReadFailure::None;
    if (path.isEmpty())
        return fail(ReadFailure::Unreadable);
    const int fd = openNative(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return fail(ReadFailure::Unreadable);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(ReadFailure::Unreadable);
    if (info.st_size > MaxTextFileBytes)
        return fail(ReadFailure::TooLarge);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly))
        return fail(ReadFailure::Unreadable);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(ReadFailure::Unreadable);
    if (bytes.size() > MaxTextFileBytes) // it grew meanwhile
        return fail(ReadFailure::TooLarge);
    return bytes;
}

QString tooLargeMessage(const QString &path)
{
    return QStringLiteral("Файл %1 слишком велик: Tarvel открывает файлы не больше 1 ГБ "
                          "(%2 байт).")
        .arg(path)
        .arg(MaxTextFileBytes);
}

bool writeWholeFile(const QString &path, QByteArrayView bytes, WriteFailure *failure)
{
    const WriteFailure result
        = path.isEmpty() ? WriteFailure::OldFileWhole : writeThroughTemporaryFile(path, bytes);
    if (failure)
        *failure = result;
    return result == WriteFailure::None;
}
