#include "run/RunFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace RunFolder {

QString defaultPath()
{
    return QStringLiteral("/tmp/tarvel-") + QString::number(::getuid());
}

std::optional<QString> prepare(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // A trailing "/" would make the checks below follow a link.
    const QString folder = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(folder);
    // An existing folder is left as it is and checked like any other.
    ::mkdir(native.constData(), S_IRWXU);
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0)
        return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)))
        return std::nullopt;
    return folder;
}

} // namespace RunFolder
