#include "core/QuestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QuestFolder::QuestFolder(const QString &folder)
{
    if (!folder.isEmpty()) {
        const QFileInfo info(folder);
        if (info.isDir())
            m_canonical = info.canonicalFilePath();
    }
}

QuestFolder QuestFolder::ofQuest(const QString &questFile)
{
    if (questFile.isEmpty())
        return QuestFolder();
    return QuestFolder(QFileInfo(questFile).absolutePath());
}

std::optional<QString> QuestFolder::resolve(const QString &name) const
{
    if (!isValid())
        return std::nullopt;
    QString relative = QUrl::fromPercentEncoding(name.trimmed().toUtf8());
    relative.replace(u'\\', u'/');
    // No absolute paths, drive letters, URLs or home folders.
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.startsWith(u'~')
        || relative.contains(u':'))
        return std::nullopt;
    const QFileInfo file(QDir(m_canonical).filePath(relative));
    const QString canonical = file.canonicalFilePath(); // "" when missing
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return std::nullopt;
    if (!canonical.startsWith(m_canonical + u'/'))
        return std::nullopt;
    return canonical;
}

std::optional<QByteArray> QuestFolder::read(const QString &name, qint64 maxBytes) const
{
    const std::optional<QString> path = resolve(name);
    if (!path)
        return std::nullopt;
    // The name may have been swapped for a pipe or a link since it was resolved:
    // opened without blocking and without following a link, and looked at
    // through the open descriptor.
    const int fd = ::open(QFile::encodeName(*path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return std::nullopt;
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(done); // a file that shrank meanwhile
    return bytes;
}
