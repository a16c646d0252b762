#include "publish/GamePackage.h"

#include "core/QuestFolder.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "publish/GameFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <algorithm>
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
    QString where;
    if (!problem.file.isEmpty())
        where = problem.line > 0 ? QStringLiteral("%1:%2: ").arg(problem.file).arg(problem.line)
                                 : QStringLiteral("%1: ").arg(problem.file);
    else if (problem.line > 0)
        where = QStringLiteral("строка %1: ").arg(problem.line);
    if (problem.kind == GameResources::Problem::Kind::Refused)
        return where
               + QStringLiteral("файл \"%1\" не взят: %2").arg(problem.written, problem.reason);
    if (!problem.reason.isEmpty())
        return where + QStringLiteral("файл \"%1\" %2").arg(problem.written, problem.reason);
    return where + QStringLiteral("нет файла \"%1\"").arg(problem.written);
}

QString refusalText(const QStringList &refusals)
{
    return QStringLiteral("веб-плеер URQ не примет эту игру:\n  %1\nИсправить: tarvel-cli package "
                          "--fix (запишет manifest.json и запись iFiction в том виде, какой "
                          "он принимает)")
        .arg(refusals.join(QLatin1String("\n  ")));
}

Result build(const QString &questFile,
             const QString &zipPath,
             std::optional<TextEncoding> encoding,
             std::optional<UrqDialect> dialect,
             const Packing &packing)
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
    GameFolder game = GameFolder::ofQuest(questFile);
    if (game.hasProblems()) {
        result.error = game.problems().first();
        result.error.replace(QStringLiteral("; он не учтён"), QStringLiteral("; исправьте его"));
        return result;
    }
    const TextEncoding questEncoding = encoding.value_or(game.questEncoding(*questBytes));
    const UrqDialect startDialect = dialect.value_or(game.dialect().value_or(UrqDialect()));
    if (const QStringList refusals = game.refusals(); !refusals.isEmpty()) {
        if (!packing.fix) {
            result.error = refusalText(refusals);
            return result;
        }
        GameInfo fixed = game.info(questEncoding);
        fixed.encoding = questEncoding;
        fixed.dialect = startDialect;
        QString error;
        if (!game.write(fixed, &error)) {
            result.error = error;
            return result;
        }
        game = GameFolder::ofQuest(questFile);
        result.notes.append(QStringLiteral("исправлено: %1; записаны %2 и %3")
                                .arg(refusals.join(QLatin1String("; ")),
                                     GameManifest::FileName,
                                     game.recordName()));
        if (fixed.author.isEmpty())
            result.notes.append(QStringLiteral("автор не задан: в записи %1 автор \"%2\"")
                                    .arg(game.recordName(), GameInfo::AnonymousAuthor));
    }

    // The quest files: all of a game folder, else the one given, the others
    // named so that the author knows the player would join them.
    const QFileInfo questInfo(questFile);
    const bool whole
        = packing.wholeGame || game.manifest().status != GameManifest::Reading::Status::Missing;
    QStringList refusedQuests;
    QStringList names = GameFiles::questFiles(game.folder(), &refusedQuests);
    if (!whole || !names.contains(questInfo.fileName())) {
        names.removeAll(questInfo.fileName());
        if (!names.isEmpty())
            result.notes.append(
                QStringLiteral("в папке квеста есть и другие файлы квестов (%1): веб-плеер "
                               "соединил бы их с этим в одну игру, в архив они не положены. "
                               "Игра из всех: укажите папку или --game")
                    .arg(names.join(QLatin1String(", "))));
        names = QStringList{questInfo.fileName()};
        refusedQuests.clear();
    }
    QList<QByteArray> questFiles;
    if (names.size() == 1) {
        questFiles.append(*questBytes);
    } else {
        QString error;
        GameFiles::Reading reading;
        reading.encoding = encoding;
        std::optional<GameFiles::Game> read = GameFiles::load(game.folder(), reading, &error);
        if (!read) {
            result.error = error;
            return result;
        }
        questFiles = read->bytes;
    }
    for (const QString &refused : std::as_const(refusedQuests)) {
        const qsizetype colon = refused.indexOf(QLatin1String(": "));
        result.problems.append(GameResources::Problem{GameResources::Problem::Kind::Refused,
                                                      refused.left(colon),
                                                      0,
                                                      refused.mid(colon + 2),
                                                      {}});
    }
    GameResources::Found found;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const TextEncoding fileEncoding
            = i == 0 && names.size() == 1 ? questEncoding
                                          : encoding.value_or(game.questEncoding(questFiles[i]));
        const QString text = normalizeLineEnds(fileEncoding.decode(questFiles[i]));
        GameResources::Found own = GameResources::find(text, startDialect, game.folder());
        for (const GameResources::File &file : own.files) {
            const bool known = std::any_of(found.files.begin(),
                                           found.files.end(),
                                           [&](const auto &f) { return f.stored == file.stored; });
            if (!known)
                found.files.append(file);
        }
        for (GameResources::Problem problem : own.problems) {
            if (names.size() > 1)
                problem.file = names[i];
            found.problems.append(problem);
        }
    }

    GameInfo info = game.info(questEncoding);
    info.encoding = questEncoding;
    info.dialect = startDialect;
    if (info.ifid.isEmpty())
        info.ifid = GameFolder::ifidOf(*questBytes);
    const QString recordName = GameFolder::recordFileName(info.ifid);

    // The zip must not take the place of a file of the game.
    const QString target = sameFile(zipPath);
    const QDir folderDir(game.folder());
    QStringList gameFiles{sameFile(folderDir.filePath(GameManifest::FileName)),
                          sameFile(folderDir.filePath(recordName))};
    if (!game.recordName().isEmpty())
        gameFiles.append(sameFile(folderDir.filePath(game.recordName())));
    for (const QString &name : std::as_const(names))
        gameFiles.append(sameFile(folderDir.filePath(name)));
    for (const GameResources::File &file : found.files)
        gameFiles.append(sameFile(file.path));
    if (gameFiles.contains(target)) {
        result.error = QStringLiteral("архив \"%1\" занял бы место файла игры").arg(zipPath);
        return result;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::list<Entry> entries;
    for (qsizetype i = 0; i < names.size(); ++i)
        entries.push_back(
            Entry{names[i], questFiles[i], QFileInfo(folderDir.filePath(names[i])).lastModified()});
    if (names.size() > 1)
        result.notes.append(QStringLiteral("игра из %1 файлов квеста, в порядке веб-плеера: %2")
                                .arg(names.size())
                                .arg(names.join(QLatin1String(", "))));

    // The files as they are when they name the game's IFID; else made for the
    // package with it (what they hold besides kept), both alike.
    const QString manifestPath = folderDir.filePath(GameManifest::FileName);
    if (game.manifest().manifest && game.manifest().manifest->ifid() == info.ifid) {
        entries.push_back(Entry{
            GameManifest::FileName, game.manifestFile(), QFileInfo(manifestPath).lastModified()});
    } else if (game.manifest().manifest) {
        entries.push_back(Entry{GameManifest::FileName, *game.manifestBytes(info), now});
        result.notes.append(QStringLiteral("в %1 нет IFID: в архив положен манифест с IFID %2")
                                .arg(GameManifest::FileName, info.ifid));
    } else {
        entries.push_back(Entry{GameManifest::FileName, *game.manifestBytes(info), now});
        result.notes.append(
            QStringLiteral("%1 рядом с квестом нет: в архив положен новый, IFID %2. Задайте "
                           "свойства игры в редакторе, чтобы IFID не менялся с правками квеста")
                .arg(GameManifest::FileName, info.ifid));
    }
    if (game.record() && game.record()->ifid() == info.ifid) {
        const QString recordPath = folderDir.filePath(game.recordName());
        entries.push_back(
            Entry{recordName, game.recordFile(), QFileInfo(recordPath).lastModified()});
        if (game.recordName() != recordName)
            result.notes.append(QStringLiteral("запись %1 положена в архив как %2: так её ищет "
                                               "веб-плеер")
                                    .arg(game.recordName(), recordName));
    } else {
        entries.push_back(Entry{recordName, *game.recordBytes(info), now});
        if (game.record())
            result.notes.append(QStringLiteral("в записи %1 нет IFID: в архив положена запись с "
                                               "IFID %2")
                                    .arg(game.recordName(), info.ifid));
        else if (game.manifest().manifest)
            result.notes.append(
                QStringLiteral("%1 рядом с квестом нет: в архив положен новый").arg(recordName));
        if (info.author.isEmpty())
            result.notes.append(QStringLiteral("автор не задан: в записи %1 автор \"%2\"")
                                    .arg(recordName, GameInfo::AnonymousAuthor));
    }

    QSet<QString> taken;
    for (const Entry &entry : entries)
        taken.insert(entry.name.toLower());
    result.problems.append(found.problems);
    const QuestFolder folder(game.folder());
    for (const GameResources::File &file : found.files) {
        if (taken.contains(file.stored.toLower()))
            continue;
        if (QFileInfo(file.path).size() > MaxResourceBytes) {
            result.problems.append(GameResources::Problem{
                GameResources::Problem::Kind::Refused,
                file.stored,
                0,
                QStringLiteral("слишком велик (больше %1 МБ)").arg(MaxResourceBytes >> 20),
                {}});
            continue;
        }
        const std::optional<QByteArray> bytes = folder.read(file.stored, MaxResourceBytes);
        if (!bytes) {
            result.problems.append(GameResources::Problem{GameResources::Problem::Kind::Missing,
                                                          file.stored,
                                                          0,
                                                          QStringLiteral("не читается"),
                                                          {}});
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
