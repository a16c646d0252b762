#include "publish/GameFolder.h"

#include "core/TextFile.h"
#include "publish/GameResources.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString firstOf(const QString &a, const QString &b)
{
    return a.isEmpty() ? b : a;
}

} // namespace

bool GameInfo::isDate(const QString &date)
{
    static const QRegularExpression whole(QStringLiteral("^(\\d{4}(-\\d{2}-\\d{2})?)?$"));
    return whole.match(date).hasMatch();
}

GameFolder GameFolder::ofQuest(const QString &questFile)
{
    GameFolder game;
    const QFileInfo info(questFile);
    game.m_questFile = info.absoluteFilePath();
    game.m_folder = info.absolutePath();
    QString error;
    if (std::optional<QByteArray> bytes = GameResources::readOwn(
            GameManifest::FileName, game.m_folder, GameManifest::MaxBytes, &error)) {
        game.m_manifest = GameManifest::parse(*bytes);
        if (game.m_manifest.manifest)
            game.m_manifestBytes = *std::move(bytes);
    } else if (!error.isEmpty()) {
        game.m_manifest.status = GameManifest::Reading::Status::Broken;
        game.m_manifest.error = error;
    }
    // The record under the manifest's IFID, else the name older folders use.
    // An IFID of another form never names a file: it could lead anywhere.
    QStringList names;
    if (game.m_manifest.manifest && GameManifest::isIfid(game.m_manifest.manifest->ifid()))
        names.append(recordFileName(game.m_manifest.manifest->ifid()));
    names.append(IFiction::FileName);
    for (const QString &name : names) {
        std::optional<QByteArray> bytes
            = GameResources::readOwn(name, game.m_folder, IFiction::MaxBytes, &error);
        if (!bytes && error.isEmpty())
            continue;
        game.m_recordName = name;
        if (!bytes) {
            game.m_recordError = error;
            break;
        }
        game.m_record = IFiction::parse(*bytes, &game.m_recordError);
        if (game.m_record)
            game.m_recordBytes = *std::move(bytes);
        break;
    }
    return game;
}

bool GameFolder::isPublished() const
{
    return m_manifest.status != GameManifest::Reading::Status::Missing || m_record
           || !m_recordError.isEmpty();
}

std::optional<UrqDialect> GameFolder::dialect() const
{
    return m_manifest.manifest ? m_manifest.manifest->dialect() : std::nullopt;
}

std::optional<TextEncoding> GameFolder::encoding() const
{
    return m_manifest.manifest ? m_manifest.manifest->encoding() : std::nullopt;
}

TextEncoding GameFolder::questEncoding(QByteArrayView bytes) const
{
    return m_manifest.manifest ? m_manifest.manifest->questEncoding(bytes)
                               : TextEncoding::detect(bytes);
}

QStringList GameFolder::problems() const
{
    QStringList lines;
    if (m_manifest.isBroken())
        lines.append(QStringLiteral("%1 в папке \"%2\" не читается: %3; он не учтён")
                         .arg(GameManifest::FileName, m_folder, m_manifest.error));
    if (!m_recordError.isEmpty())
        lines.append(QStringLiteral("%1 в папке \"%2\" не читается: %3; он не учтён")
                         .arg(m_recordName, m_folder, m_recordError));
    return lines;
}

QStringList GameFolder::refusals() const
{
    QStringList lines;
    const QString manifestIfid = m_manifest.manifest ? m_manifest.manifest->ifid() : QString();
    if (m_manifest.manifest)
        lines.append(m_manifest.manifest->refusals());
    if (!m_record)
        return lines;
    // A record or manifest without an IFID gets the other's in a package, and
    // a record of an older folder its name there: neither is refused.
    const QString name = m_recordName;
    const QString recordIfid = m_record->ifid();
    if (!recordIfid.isEmpty() && !manifestIfid.isEmpty() && recordIfid != manifestIfid)
        lines.append(QStringLiteral("IFID в %1 (\"%2\") не тот, что в %3 (\"%4\")")
                         .arg(name, recordIfid, GameManifest::FileName, manifestIfid));
    else if (!recordIfid.isEmpty() && !GameManifest::isIfid(recordIfid))
        lines.append(GameManifest::ifidFormText(recordIfid, name));
    if (m_record->format() != IFiction::UrqFormat)
        lines.append(QStringLiteral("в %1 формат \"%2\", а веб-плеер ждёт \"%3\"")
                         .arg(name, m_record->format(), IFiction::UrqFormat));
    if (m_record->title().isEmpty())
        lines.append(QStringLiteral("в %1 нет названия игры (title)").arg(name));
    if (m_record->author().isEmpty())
        lines.append(QStringLiteral("в %1 нет автора (author)").arg(name));
    return lines;
}

GameInfo GameFolder::info(TextEncoding questEncoding) const
{
    GameInfo info;
    const GameManifest manifest = m_manifest.manifest.value_or(GameManifest());
    const IFiction record = m_record.value_or(IFiction());
    info.title = firstOf(manifest.title(), record.title());
    if (info.title.isEmpty())
        info.title = QFileInfo(m_questFile).completeBaseName();
    info.author = record.author();
    info.language = firstOf(manifest.language(), record.language());
    if (info.language.isEmpty())
        info.language = QStringLiteral("ru");
    info.firstPublished = record.firstPublished();
    info.genre = record.genre();
    info.description = record.description();
    info.dialect = manifest.dialect().value_or(UrqDialect());
    info.encoding = manifest.encoding().value_or(questEncoding);
    info.ifid = firstOf(manifest.ifid(), record.ifid());
    return info;
}

QString GameFolder::ifidOf(QByteArrayView questBytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(questBytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString GameFolder::recordFileName(const QString &ifid)
{
    return ifid + QStringLiteral(".iFiction");
}

QString GameFolder::questIfid() const
{
    const std::optional<QByteArray> bytes = readWholeFile(m_questFile);
    return bytes ? ifidOf(*bytes) : QString();
}

std::optional<QByteArray> GameFolder::manifestBytes(const GameInfo &info) const
{
    const QString ifid = info.ifid.isEmpty() ? questIfid() : info.ifid;
    if (ifid.isEmpty())
        return std::nullopt;
    GameManifest manifest = m_manifest.manifest.value_or(GameManifest());
    manifest.setTitle(info.title);
    manifest.setLanguage(info.language);
    manifest.setIfid(ifid);
    manifest.normalise(info.encoding, info.dialect);
    return manifest.toJson();
}

std::optional<QByteArray> GameFolder::recordBytes(const GameInfo &info) const
{
    const QString ifid = info.ifid.isEmpty() ? questIfid() : info.ifid;
    if (ifid.isEmpty())
        return std::nullopt;
    IFiction record = m_record.value_or(IFiction());
    record.setIfid(ifid);
    record.setFormat(IFiction::UrqFormat);
    record.setTitle(info.title);
    record.setAuthor(info.author.isEmpty() ? GameInfo::AnonymousAuthor : info.author);
    record.setLanguage(info.language);
    record.setFirstPublished(info.firstPublished);
    record.setGenre(info.genre);
    record.setDescription(info.description);
    // The record keeps the day it was first made.
    record.setColophon(QStringLiteral("Tarvel"),
                       firstOf(record.originated(), QDate::currentDate().toString(Qt::ISODate)));
    return record.toXml();
}

bool GameFolder::write(GameInfo info, QString *error) const
{
    // An IFID of the wrong form is written as the player takes it: in
    // capitals when that is enough, else made anew from the quest.
    if (!GameManifest::isIfid(info.ifid)) {
        const QString upper = info.ifid.trimmed().toUpper();
        info.ifid = GameManifest::isIfid(upper) ? upper : questIfid();
    }
    const std::optional<QByteArray> manifest = manifestBytes(info);
    const std::optional<QByteArray> record = recordBytes(info);
    if (!manifest || !record) {
        if (error)
            *error = QStringLiteral("Файл квеста \"%1\" не читается").arg(m_questFile);
        return false;
    }
    for (const auto &[name, bytes] : {std::pair{GameManifest::FileName, *manifest},
                                      std::pair{recordFileName(info.ifid), *record}}) {
        const QString path = QDir(m_folder).filePath(name);
        // A link that leads out of the folder gives way to a file of the
        // folder's own; the file it points to is never written.
        const GameResources::Resolved there = GameResources::resolveOwn(name, m_folder);
        QString cause;
        if (there.problem && there.problem->kind == GameResources::Problem::Kind::Refused
            && QFileInfo(path).isSymLink() && !QFile::remove(path))
            cause = there.problem->reason;
        else if (writeWholeFile(path, bytes, nullptr, &cause))
            continue;
        if (error)
            *error = QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, cause);
        return false;
    }
    return true;
}
