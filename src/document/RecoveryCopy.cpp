#include "document/RecoveryCopy.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr QByteArrayView kMagic = "Tarvel recovery 1\n";

QByteArray sha256(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
} // namespace

QByteArray RecoveryCopy::toBytes() const
{
    const QByteArray body = text.toUtf8();
    const QJsonObject fields{
        {QStringLiteral("file"), file},
        {QStringLiteral("encoding"), encoding},
        {QStringLiteral("caret"), caret},
        {QStringLiteral("pid"), writer.pid},
        {QStringLiteral("started"), writer.startTicks},
        {QStringLiteral("boot"), writer.bootId},
        {QStringLiteral("written"), written.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("length"), body.size()},
        {QStringLiteral("sha256"), QString::fromLatin1(sha256(body))},
    };
    QByteArray bytes(kMagic.data(), kMagic.size());
    bytes += QJsonDocument(fields).toJson(QJsonDocument::Compact);
    bytes += '\n';
    bytes += body;
    return bytes;
}

namespace {
// The JSON line after the first; nullopt when there is none.
std::optional<QJsonObject> headerFields(QByteArrayView bytes, qsizetype *bodyStart)
{
    if (!bytes.startsWith(kMagic))
        return std::nullopt;
    const qsizetype headerEnd = bytes.indexOf('\n', kMagic.size());
    if (headerEnd < 0)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument header = QJsonDocument::fromJson(
        bytes.sliced(kMagic.size(), headerEnd - kMagic.size()).toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !header.isObject())
        return std::nullopt;
    *bodyStart = headerEnd + 1;
    return header.object();
}
} // namespace

std::optional<RecoveryCopy> RecoveryCopy::headerFromBytes(QByteArrayView bytes)
{
    qsizetype bodyStart = 0;
    const auto fields = headerFields(bytes, &bodyStart);
    if (!fields)
        return std::nullopt;
    RecoveryCopy copy;
    copy.file = fields->value(QStringLiteral("file")).toString();
    copy.encoding = fields->value(QStringLiteral("encoding")).toString();
    copy.caret = fields->value(QStringLiteral("caret")).toInt();
    copy.writer.pid = fields->value(QStringLiteral("pid")).toInteger();
    copy.writer.startTicks = fields->value(QStringLiteral("started")).toInteger();
    copy.writer.bootId = fields->value(QStringLiteral("boot")).toString();
    copy.written = QDateTime::fromString(fields->value(QStringLiteral("written")).toString(),
                                         Qt::ISODateWithMs);
    return copy;
}

std::optional<RecoveryCopy> RecoveryCopy::fromBytes(const QByteArray &bytes)
{
    qsizetype bodyStart = 0;
    const auto fields = headerFields(bytes, &bodyStart);
    if (!fields)
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(bytes).sliced(bodyStart);
    if (fields->value(QStringLiteral("length")).toInteger(-1) != body.size()
        || fields->value(QStringLiteral("sha256")).toString().toLatin1() != sha256(body))
        return std::nullopt;
    auto copy = headerFromBytes(bytes);
    copy->text = QString::fromUtf8(body);
    return copy;
}
