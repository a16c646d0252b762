#include "publish/GameFolder.h"

#include "core/TextFile.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

QString firstOf(const QString &a, const QString &b)
{
    return a.isEmpty() ? b : a;
}

} // namespace

GameFolder GameFolder::ofQuest(const QString &questFile)
{
    GameFolder game;
    const QFileInfo info(questFile);
    game.m_questFile = info.absoluteFilePath();
    game.m_folder = info.absolutePath();
    game.m_manifest = GameManifest::read(game.m_folder);
    game.m_record = IFiction::read(game.m_folder, &game.m_recordError);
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
                         .arg(IFiction::FileName, m_folder, m_recordError));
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
    manifest.setEncoding(info.encoding);
    manifest.setDialect(info.dialect);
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
    record.setAuthor(info.author);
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
    if (info.ifid.isEmpty())
        info.ifid = questIfid();
    const std::optional<QByteArray> manifest = manifestBytes(info);
    const std::optional<QByteArray> record = recordBytes(info);
    if (!manifest || !record) {
        if (error)
            *error = QStringLiteral("Файл квеста \"%1\" не читается").arg(m_questFile);
        return false;
    }
    for (const auto &[name, bytes] :
         {std::pair{GameManifest::FileName, *manifest}, std::pair{IFiction::FileName, *record}}) {
        const QString path = QDir(m_folder).filePath(name);
        if (!writeWholeFile(path, bytes)) {
            if (error)
                *error = QStringLiteral("Не удалось записать файл \"%1\"").arg(path);
            return false;
        }
    }
    return true;
}
