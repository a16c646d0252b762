#include "document/RecoveryFolder.h"

#include "document/RecoveryCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSuffix = QStringLiteral(".recovery");

// A folder of this user, made with mode 0700 when missing; a link or another
// user's folder is refused.
bool privateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT || ::mkdir(native.constData(), 0700) != 0)
            return false;
        if (::lstat(native.constData(), &st) != 0)
            return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Our own folder, but open to others: close it.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
} // namespace

RecoveryFolder::RecoveryFolder(const QString &path)
    : m_path(path.isEmpty() ? defaultPath() : path)
{}

QString RecoveryFolder::defaultPath()
{
    // The XDG base directory rules: a relative value is ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tarvel/recovery");
}

bool RecoveryFolder::prepare() const
{
    // The state folder itself is the user's business; made when missing.
    const QString tarvel = QFileInfo(m_path).path();
    if (!QDir().mkpath(QFileInfo(tarvel).path()))
        return false;
    return privateFolder(tarvel) && privateFolder(m_path);
}

QString RecoveryFolder::copyPathOf(const ProcessIdentity &writer) const
{
    return m_path
           + QStringLiteral("/%1-%2-%3")
                 .arg(writer.bootId.left(8))
                 .arg(writer.pid)
                 .arg(writer.startTicks)
           + kSuffix;
}

QStringList RecoveryFolder::copies() const
{
    const QDir dir(m_path);
    // A whole new copy an editor ended with before it took the old copy's
    // place (between the two steps of placing it) holds the newest text: it
    // takes that place now. Anything else of the kind goes.
    for (const QString &name :
         dir.entryList({QStringLiteral("*") + kSuffix + QStringLiteral(".new")},
                       QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<RecoveryCopy> copy = RecoveryCopy::fromBytes(file.readAll());
        file.close();
        if (copy && copy->writer.isRunning())
            continue;
        if (!copy
            || ::rename(QFile::encodeName(path).constData(),
                        QFile::encodeName(path.chopped(4)).constData())
                   != 0)
            QFile::remove(path);
    }
    QStringList paths;
    for (const QString &name :
         dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

QString RecoveryFolder::setAside(const QString &copyPath) const
{
    QString target = copyPath + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = copyPath + QStringLiteral(".damaged-%1").arg(n);
    return QFile::rename(copyPath, target) ? target : QString();
}
