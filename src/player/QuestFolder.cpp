#include "player/QuestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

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
