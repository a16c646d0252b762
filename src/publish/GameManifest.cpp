#include "publish/GameManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace {

const QString kMode = QStringLiteral("urq_mode");
const QString kEncoding = QStringLiteral("game_encoding");
const QString kVersion = QStringLiteral("manifest_version");

// A JSON value as written in the file, for a message.
QString jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

GameManifest::Reading GameManifest::parse(const QByteArray &bytes)
{
    Reading reading;
    reading.status = Reading::Status::Broken;
    QJsonParseError error{};
    // A byte-order mark before the object is no fault of the author's.
    QByteArray json = bytes;
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        reading.error = QStringLiteral("не JSON (%1, символ %2)")
                            .arg(error.errorString())
                            .arg(error.offset + 1);
        return reading;
    }
    if (!document.isObject()) {
        reading.error = QStringLiteral("ожидается объект JSON в фигурных скобках");
        return reading;
    }
    GameManifest manifest;
    manifest.m_fields = document.object();
    const QJsonValue mode = manifest.m_fields.value(kMode);
    if (!mode.isUndefined() && !manifest.dialect()) {
        reading.error = QStringLiteral("неизвестный urq_mode %1 (ожидается одно из: %2)")
                            .arg(jsonText(mode), UrqDialect::names().join(QLatin1String(", ")));
        return reading;
    }
    const QJsonValue encoding = manifest.m_fields.value(kEncoding);
    if (!encoding.isUndefined() && !manifest.encoding()) {
        reading.error = QStringLiteral("неизвестная кодировка game_encoding %1 (ожидается CP1251 "
                                       "или UTF-8)")
                            .arg(jsonText(encoding));
        return reading;
    }
    reading.status = Reading::Status::Read;
    reading.manifest = manifest;
    return reading;
}

QString GameManifest::string(const QString &key) const
{
    return m_fields.value(key).toString();
}

void GameManifest::setString(const QString &key, const QString &value)
{
    m_fields.insert(key, value);
}

std::optional<TextEncoding> GameManifest::encoding() const
{
    const QJsonValue value = m_fields.value(kEncoding);
    if (!value.isString())
        return std::nullopt;
    return encodingFromName(value.toString());
}

TextEncoding GameManifest::questEncoding(QByteArrayView bytes) const
{
    const std::optional<TextEncoding> named = encoding();
    if (!named)
        return TextEncoding::detect(bytes);
    if (named->kind() == TextEncoding::Utf8)
        return TextEncoding(TextEncoding::Utf8, bytes.startsWith("\xEF\xBB\xBF"));
    return *named;
}

void GameManifest::setEncoding(TextEncoding encoding)
{
    m_fields.insert(kEncoding, encodingName(encoding));
}

std::optional<UrqDialect> GameManifest::dialect() const
{
    const QJsonValue value = m_fields.value(kMode);
    if (!value.isString())
        return std::nullopt;
    return UrqDialect::fromName(value.toString().trimmed().toLower());
}

void GameManifest::setDialect(UrqDialect dialect)
{
    m_fields.insert(kMode, dialect.name());
}

QByteArray GameManifest::toJson() const
{
    QJsonObject fields = m_fields;
    if (!fields.contains(kVersion))
        fields.insert(kVersion, 1);
    return QJsonDocument(fields).toJson(QJsonDocument::Indented);
}

QString GameManifest::encodingName(TextEncoding encoding)
{
    return encoding.kind() == TextEncoding::Cp1251 ? QStringLiteral("CP1251")
                                                   : QStringLiteral("UTF-8");
}

std::optional<TextEncoding> GameManifest::encodingFromName(const QString &name)
{
    const QString key = name.trimmed().toUpper();
    if (key == QLatin1String("CP1251") || key == QLatin1String("WINDOWS-1251"))
        return TextEncoding(TextEncoding::Cp1251);
    if (key == QLatin1String("UTF-8") || key == QLatin1String("UTF8"))
        return TextEncoding(TextEncoding::Utf8);
    return std::nullopt;
}

bool GameManifest::isIfid(const QString &ifid)
{
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9-]{8,63}$"));
    return form.match(ifid).hasMatch();
}

QString GameManifest::ifidFormText(const QString &ifid, const QString &file)
{
    return QStringLiteral("IFID \"%1\" в %2 не того вида: нужно от 8 до 63 заглавных латинских "
                          "букв, цифр и \"-\"")
        .arg(ifid, file);
}

QStringList GameManifest::refusals() const
{
    QStringList lines;
    const QJsonValue version = m_fields.value(kVersion);
    if (!version.isDouble() || version.toDouble() != 1)
        lines.append(version.isUndefined()
                         ? QStringLiteral("в manifest.json нет manifest_version (нужно число 1)")
                         : QStringLiteral("manifest_version %1, а веб-плеер принимает только "
                                          "число 1")
                               .arg(jsonText(version)));
    const QJsonValue encoding = m_fields.value(kEncoding);
    if (encoding != QJsonValue(QStringLiteral("UTF-8"))
        && encoding != QJsonValue(QStringLiteral("CP1251")))
        lines.append(encoding.isUndefined()
                         ? QStringLiteral("в manifest.json нет game_encoding (нужно \"UTF-8\" "
                                          "или \"CP1251\")")
                         : QStringLiteral("game_encoding %1, а веб-плеер принимает только "
                                          "\"UTF-8\" или \"CP1251\" (буква в букву)")
                               .arg(jsonText(encoding)));
    const QJsonValue mode = m_fields.value(kMode);
    if (!mode.isString() || !UrqDialect::names().contains(mode.toString()))
        lines.append(mode.isUndefined()
                         ? QStringLiteral("в manifest.json нет urq_mode (нужно одно из: %1)")
                               .arg(UrqDialect::names().join(QLatin1String(", ")))
                         : QStringLiteral("urq_mode %1, а веб-плеер принимает только одно из: "
                                          "%2 (буква в букву)")
                               .arg(jsonText(mode), UrqDialect::names().join(QLatin1String(", "))));
    const QJsonValue ifidValue = m_fields.value(QStringLiteral("urqw_game_ifid"));
    if (!ifidValue.isUndefined() && !isIfid(ifidValue.toString()))
        lines.append(ifidFormText(ifidValue.isString() ? ifidValue.toString() : jsonText(ifidValue),
                                  FileName));
    return lines;
}

void GameManifest::normalise(TextEncoding encoding, UrqDialect dialect)
{
    m_fields.insert(kVersion, 1);
    setEncoding(encoding);
    setDialect(dialect);
}
