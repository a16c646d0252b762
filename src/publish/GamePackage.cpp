#include "publish/GamePackage.h"

#include "core/QuestFolder.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <list>

namespace GamePackage {

namespace {

// One entry of the zip: its name there, its bytes and its time.
struct Entry
{
    QString name;
    QByteArray bytes;
    QDateTime modified;
};

QString zipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// Writes the entries into a new zip at `path`; "" on success, else why not.
QString writeZip(const QString &path, const std::list<Entry> &entries)
{
    int code = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return message;
    }
    for (const Entry &entry : entries) {
        // The bytes stay in `entries` until the archive is closed.
        zip_source_t *source = zip_source_buffer(
            archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        if (!source) {
            const QString message = zipError(archive);
            zip_discard(archive);
            return message;
        }
        const zip_int64_t index = zip_file_add(
            archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            const QString message = zipError(archive);
            zip_discard(archive);
            return message;
        }
        zip_file_set_mtime(
            archive, zip_uint64_t(index), time_t(entry.modified.toSecsSinceEpoch()), 0);
    }
    // libzip writes a temporary file beside `path` and renames it at the end.
    if (zip_close(archive) != 0) {
        const QString message = zipError(archive);
        zip_discard(archive);
        return message;
    }
    return QString();
}

QString sameFile(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString problemText(const GameResources::Problem &problem)
{
    const QString where
        = problem.line > 0 ? QStringLiteral("строка %1: ").arg(problem.line) : QString();
    if (problem.kind == GameResources::Problem::Kind::Refused)
        return where
               + QStringLiteral("файл \"%1\" не взят: %2").arg(problem.written, problem.reason);
    if (!problem.reason.isEmpty())
        return where + QStringLiteral("файл \"%1\" %2").arg(problem.written, problem.reason);
    return where + QStringLiteral("нет файла \"%1\"").arg(problem.written);
}

Result build(const QString &questFile,
             const QString &zipPath,
             std::optional<TextEncoding> encoding,
             std::optional<UrqDialect> dialect)
{
    Result result;
    ReadFailure failure = ReadFailure::None;
    const std::optional<QByteArray> questBytes = readWholeFile(questFile, &failure);
    if (!questBytes) {
        result.error = failure == ReadFailure::TooLarge
                           ? tooLargeMessage(questFile)
                           : QStringLiteral("не удаётся прочитать файл \"%1\"").arg(questFile);
        return result;
    }
    const GameFolder game = GameFolder::ofQuest(questFile);
    if (game.hasProblems()) {
        result.error = game.problems().first();
        result.error.replace(QStringLiteral("; он не учтён"), QStringLiteral("; исправьте его"));
        return result;
    }
    const TextEncoding questEncoding = encoding.value_or(game.questEncoding(*questBytes));
    const UrqDialect startDialect = dialect.value_or(game.dialect().value_or(UrqDialect()));
    const QString text = normalizeLineEnds(questEncoding.decode(*questBytes));
    const GameResources::Found found = GameResources::find(text, startDialect, game.folder());

    // The zip must not take the place of a file of the game.
    const QString target = sameFile(zipPath);
    QStringList gameFiles{sameFile(questFile),
                          sameFile(QDir(game.folder()).filePath(GameManifest::FileName)),
                          sameFile(QDir(game.folder()).filePath(IFiction::FileName))};
    for (const GameResources::File &file : found.files)
        gameFiles.append(sameFile(file.path));
    if (gameFiles.contains(target)) {
        result.error = QStringLiteral("архив \"%1\" занял бы место файла игры").arg(zipPath);
        return result;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::list<Entry> entries;
    const QFileInfo questInfo(questFile);
    entries.push_back(Entry{questInfo.fileName(), *questBytes, questInfo.lastModified()});

    GameInfo info = game.info(questEncoding);
    info.encoding = questEncoding;
    info.dialect = startDialect;
    if (info.ifid.isEmpty())
        info.ifid = GameFolder::ifidOf(*questBytes);
    const QString manifestPath = QDir(game.folder()).filePath(GameManifest::FileName);
    if (game.manifest().manifest) {
        entries.push_back(Entry{
            GameManifest::FileName, game.manifestFile(), QFileInfo(manifestPath).lastModified()});
    } else {
        entries.push_back(Entry{GameManifest::FileName, *game.manifestBytes(info), now});
        result.notes.append(
            QStringLiteral("%1 рядом с квестом нет: в архив положен новый, IFID %2. Задайте "
                           "свойства игры в редакторе, чтобы IFID не менялся с правками квеста")
                .arg(GameManifest::FileName, info.ifid));
    }
    const QString recordPath = QDir(game.folder()).filePath(IFiction::FileName);
    if (game.record()) {
        entries.push_back(
            Entry{IFiction::FileName, game.recordFile(), QFileInfo(recordPath).lastModified()});
    } else {
        entries.push_back(Entry{IFiction::FileName, *game.recordBytes(info), now});
        if (game.manifest().manifest)
            result.notes.append(QStringLiteral("%1 рядом с квестом нет: в архив положен новый")
                                    .arg(IFiction::FileName));
    }

    QSet<QString> taken;
    for (const Entry &entry : entries)
        taken.insert(entry.name.toLower());
    result.problems = found.problems;
    const QuestFolder folder(game.folder());
    for (const GameResources::File &file : found.files) {
        if (taken.contains(file.stored.toLower()))
            continue;
        if (QFileInfo(file.path).size() > MaxResourceBytes) {
            result.problems.append(GameResources::Problem{
                GameResources::Problem::Kind::Refused,
                file.stored,
                0,
                QStringLiteral("слишком велик (больше %1 МБ)").arg(MaxResourceBytes >> 20)});
            continue;
        }
        const std::optional<QByteArray> bytes = folder.read(file.stored, MaxResourceBytes);
        if (!bytes) {
            result.problems.append(GameResources::Problem{GameResources::Problem::Kind::Missing,
                                                          file.stored,
                                                          0,
                                                          QStringLiteral("не читается")});
            continue;
        }
        taken.insert(file.stored.toLower());
        entries.push_back(Entry{file.stored, *bytes, QFileInfo(file.path).lastModified()});
    }

    const QString error = writeZip(zipPath, entries);
    if (!error.isEmpty()) {
        result.error = QStringLiteral("не удалось записать архив \"%1\": %2").arg(zipPath, error);
        return result;
    }
    result.written = true;
    for (const Entry &entry : entries)
        result.entries.append(entry.name);
    return result;
}

} // namespace GamePackage
