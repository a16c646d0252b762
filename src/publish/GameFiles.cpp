#include "publish/GameFiles.h"

#include "core/Text.h"
#include "core/TextFile.h"
#include "publish/GameFolder.h"
#include "publish/GameResources.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace GameFiles {

namespace {

// The largest quest file read, as the editor opens them.
constexpr qint64 kMaxQuestBytes = qint64(1) << 30;

bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

QStringList questFiles(const QString &folder, QStringList *refused)
{
    const QDir dir(folder);
    QStringList names;
    for (const QFileInfo &entry :
         dir.entryInfoList({QStringLiteral("*.qst")},
                           QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // The pattern matches any letter case; the suffix must be the whole of it.
        if (entry.suffix().compare(QLatin1String("qst"), Qt::CaseInsensitive) != 0)
            continue;
        const GameResources::Resolved resolved
            = GameResources::resolveOwn(entry.fileName(), folder);
        if (resolved.problem) {
            if (refused)
                refused->append(
                    QStringLiteral("%1: %2").arg(entry.fileName(), resolved.problem->reason));
            continue;
        }
        if (resolved.file)
            names.append(entry.fileName());
    }
    // The player's order: "_" files first, each group by name.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const bool aFirst = a.startsWith(u'_');
        const bool bFirst = b.startsWith(u'_');
        if (aFirst != bFirst)
            return aFirst;
        return a < b;
    });
    return names;
}

bool isGameFolder(const QString &path)
{
    return QFileInfo(path).isDir()
           && QFileInfo(QDir(path).filePath(GameManifest::FileName)).exists();
}

QStringList gameOf(const QString &questFile)
{
    const QFileInfo quest(questFile);
    const QString folder = quest.absolutePath();
    if (!QFileInfo(QDir(folder).filePath(GameManifest::FileName)).exists())
        return {};
    const QStringList names = questFiles(folder);
    if (names.size() < 2 || !names.contains(quest.fileName()))
        return {};
    return names;
}

std::optional<Game> load(const QString &folder, const Reading &reading, QString *error)
{
    Game game;
    const QStringList names = questFiles(folder, &game.problems);
    for (QString &line : game.problems)
        line = QStringLiteral("файл квеста %1; он не взят").arg(line);
    if (names.isEmpty()) {
        *error = QStringLiteral("в папке \"%1\" нет файлов квеста (*.qst)").arg(folder);
        return std::nullopt;
    }
    const QDir dir(folder);
    const GameFolder manifest = GameFolder::ofQuest(dir.filePath(names.first()));
    game.problems.append(manifest.problems());
    game.dialect = reading.dialect.value_or(manifest.dialect().value_or(UrqDialect()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = dir.filePath(names[i]);
        QString why;
        std::optional<QByteArray> bytes
            = GameResources::readOwn(names[i], folder, kMaxQuestBytes, &why);
        if (!bytes) {
            *error = QStringLiteral("не удаётся прочитать файл \"%1\"%2")
                         .arg(path, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            return std::nullopt;
        }
        const TextEncoding read = reading.encoding ? *reading.encoding
                                  : reading.detect ? TextEncoding::detect(*bytes)
                                                   : manifest.questEncoding(*bytes);
        if (i == 0)
            game.encoding = read;
        if (!reading.openFile.isEmpty() && sameFile(reading.openFile, path))
            game.quest.append(path, normalizeLineEnds(reading.openText));
        else
            game.quest.append(path, normalizeLineEnds(read.decode(*bytes)));
        game.bytes.append(*std::move(bytes));
    }
    return game;
}

} // namespace GameFiles
