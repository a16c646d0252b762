#include "TextFile.h"

#include "core/NativePath.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// What a write came to: what it left on disk and, on failure, the error of
// the step that failed.
struct Outcome
{
    WriteFailure failure = WriteFailure::None;
    int error = 0;           // errno; 0 when the file was not a regular one
    bool makingFile = false; // the step that failed made a new file in the folder
    bool inPlace = false;    // the folder refused the new file, the target was rewritten
};

Outcome failed(WriteFailure failure, bool makingFile = false)
{
    // A short write sets no errno of its own: the device ran out of room.
    return Outcome{failure, errno != 0 ? errno : ENOSPC, makingFile, false};
}

// Rewrites the file itself. The space is made sure of first: reserved where the
// file system can, and in any case the file grows to its new length with the new
// tail before a byte of the old text is overwritten, so a full disk, a quota or a
// size limit stops the write while the old text is still whole.
Outcome writeInPlace(const QByteArray &target, QByteArrayView bytes)
{
    errno = 0;
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(WriteFailure::OldFileWhole);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return failed(WriteFailure::OldFileWhole);
    if (!S_ISREG(info.st_mode))
        return Outcome{WriteFailure::OldFileWhole, 0, false, true};
    const off_t oldSize = info.st_size;
    const off_t newSize = off_t(bytes.size());
    if (newSize > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        return failed(WriteFailure::OldFileWhole);
    errno = 0;
    if (newSize > oldSize && !writeAllAt(fd, bytes.sliced(oldSize), oldSize)) {
        Outcome outcome = failed(WriteFailure::OldFileWhole);
        if (::ftruncate(fd, oldSize) != 0)
            outcome.failure = WriteFailure::OldFileDamaged;
        return outcome;
    }
    if (!writeAllAt(fd, bytes.first(qsizetype(std::min(oldSize, newSize))), 0))
        return failed(WriteFailure::OldFileDamaged);
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return failed(WriteFailure::OldFileDamaged);
    return ::fsync(fd) == 0 ? Outcome{} : failed(WriteFailure::OldFileDamaged);
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The folder a target lies in.
QByteArray folderOf(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
}

// Writes a temporary file beside the target and renames it over the target (the
// file a link points to, when the target is a link), keeping the old file's
// permissions. Only a folder that refuses the temporary file for want of
// permission (read-only to this user, or immutable) has the target rewritten in
// place; a full disk, an exhausted inode table or a quota leaves it as it was.
Outcome writeThroughTemporaryFile(const QByteArray &target, QByteArrayView bytes)
{
    struct stat old
    {
    };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return Outcome{WriteFailure::OldFileWhole, 0, false, false};
    const QByteArray folder = folderOf(target);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);

    QByteArray temporary = folder + "/." + name + ".XXXXXX";
    errno = 0;
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            Outcome outcome = writeInPlace(target, bytes);
            outcome.inPlace = true;
            return outcome;
        }
        return failed(WriteFailure::OldFileWhole, true);
    }
    errno = 0;
    const bool written = ::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) == 0
                         && writeAllAt(fd, bytes, 0) && ::fsync(fd) == 0;
    Outcome outcome = written ? Outcome{} : failed(WriteFailure::OldFileWhole);
    if (::close(fd) != 0 && written)
        outcome = failed(WriteFailure::OldFileWhole);
    if (outcome.failure == WriteFailure::None
        && ::rename(temporary.constData(), target.constData()) != 0)
        outcome = failed(WriteFailure::OldFileWhole);
    if (outcome.failure != WriteFailure::None)
        ::unlink(temporary.constData());
    return outcome;
}

// Why a write failed, for the author.
QString causeOf(const Outcome &outcome, const QByteArray &target)
{
    const QString folder = NativePath::decode(folderOf(target));
    switch (outcome.error) {
    case 0:
        return QStringLiteral("это не обычный файл");
    case ENOSPC: {
        struct statvfs fs
        {
        };
        if (outcome.makingFile && ::statvfs(folderOf(target).constData(), &fs) == 0
            && fs.f_files > 0 && fs.f_ffree == 0)
            return QStringLiteral("нет свободных индексных дескрипторов (inode) на диске");
        return QStringLiteral("нет места на диске");
    }
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EFBIG:
        return QStringLiteral("файл больше, чем разрешено записывать");
    case EROFS:
        return QStringLiteral("файловая система только для чтения");
    case EACCES:
        if (outcome.inPlace)
            return QStringLiteral("нет прав на запись ни в папку \"%1\", ни в сам файл")
                .arg(folder);
        return outcome.makingFile ? QStringLiteral("нет прав на запись в папку \"%1\"").arg(folder)
                                  : QStringLiteral("нет прав на запись в файл");
    case EPERM:
        return QStringLiteral("запись запрещена: файл или папка \"%1\" защищены от изменений")
            .arg(folder);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("нет папки \"%1\"").arg(folder);
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода на диске");
    default:
        return QString::fromLocal8Bit(std::strerror(outcome.error));
    }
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

bool writeWholeFile(const QString &path,
                    QByteArrayView bytes,
                    WriteFailure *failure,
                    QString *cause)
{
    Outcome outcome{WriteFailure::OldFileWhole, ENOENT, false, false};
    QByteArray target = NativePath::encode(path);
    if (!path.isEmpty()) {
        if (char *real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
        outcome = writeThroughTemporaryFile(target, bytes);
    }
    if (failure)
        *failure = outcome.failure;
    if (cause)
        *cause = outcome.failure == WriteFailure::None ? QString() : causeOf(outcome, target);
    return outcome.failure == WriteFailure::None;
}
