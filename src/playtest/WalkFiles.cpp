#include "playtest/WalkFiles.h"

#include "core/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace WalkFiles {

QStringList find(const QString &questPath)
{
    const QFileInfo quest(questPath);
    QString base = quest.fileName();
    if (base.endsWith(QLatin1String(".qst"), Qt::CaseInsensitive))
        base.chop(4);
    const QDir folder = quest.dir();
    QStringList found;
    for (const QString &name :
         folder.entryList({QStringLiteral("*.walk")}, QDir::Files | QDir::Readable, QDir::Name)) {
        if (name.startsWith(base, Qt::CaseInsensitive))
            found.append(quest.path() == QLatin1String(".") ? name : folder.filePath(name));
    }
    return found;
}

std::optional<Walkthrough> read(const QString &path, Walkthrough::Error *error)
{
    ReadFailure failure = ReadFailure::None;
    const std::optional<QByteArray> bytes = readWholeFile(path, &failure);
    if (!bytes) {
        if (error)
            *error = {0,
                      failure == ReadFailure::TooLarge ? tooLargeMessage(path)
                                                       : QStringLiteral("файл не читается")};
        return std::nullopt;
    }
    return Walkthrough::parse(QString::fromUtf8(*bytes), error);
}

bool write(const QString &path, const Walkthrough &walk, const QString &header)
{
    return writeWholeFile(path, (header + walk.toText()).toUtf8());
}

} // namespace WalkFiles
