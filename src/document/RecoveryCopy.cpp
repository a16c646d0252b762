#include "document/RecoveryCopy.h"

#include "core/ChunkedText.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>

namespace {
constexpr QByteArrayView kMagic = "Tarvel recovery 2\n";
constexpr QByteArrayView kFirstMagic = "Tarvel recovery 1\n";
static_assert(kMagic.size() == kFirstMagic.size());

QByteArray sha256(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The check of a piece or change: the start of the SHA-256 of what it holds.
QByteArray check(QByteArrayView lead, QByteArrayView bytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(lead);
    hash.addData(bytes);
    return hash.result().toHex().left(16);
}

QByteArray changeLead(qint64 position, qint64 removed)
{
    return QByteArray::number(position) + ' ' + QByteArray::number(removed);
}
} // namespace

QByteArray RecoveryCopy::headerBytes() const
{
    const QJsonObject fields{
        {QStringLiteral("file"), file},
        {QStringLiteral("encoding"), encoding},
        {QStringLiteral("caret"), caret},
        {QStringLiteral("pid"), writer.pid},
        {QStringLiteral("started"), writer.startTicks},
        {QStringLiteral("boot"), writer.bootId},
        {QStringLiteral("written"), written.toUTC().toString(Qt::ISODateWithMs)},
    };
    QByteArray bytes(kMagic.data(), kMagic.size());
    bytes += QJsonDocument(fields).toJson(QJsonDocument::Compact);
    bytes += '\n';
    return bytes;
}

QByteArray RecoveryCopy::textPiece(QStringView text)
{
    const QByteArray body = text.toUtf8();
    return "T " + QByteArray::number(body.size()) + ' ' + check({}, body) + '\n' + body;
}

QByteArray RecoveryCopy::textEnd(qint64 textBytes)
{
    return "E " + QByteArray::number(textBytes) + '\n';
}

QByteArray RecoveryCopy::changeRecord(const TextChange &change)
{
    const QByteArray body = change.added.toUtf8();
    const QByteArray lead = changeLead(change.position, change.removed);
    return "C " + lead + ' ' + QByteArray::number(body.size()) + ' ' + check(lead, body) + '\n'
           + body;
}

QByteArray RecoveryCopy::toBytes() const
{
    QByteArray bytes = headerBytes();
    qint64 textBytes = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype size = std::min(PieceSize, text.size() - at);
        // A piece never ends between the two halves of a character.
        if (at + size < text.size() && text[at + size - 1].isHighSurrogate())
            ++size;
        const QByteArray piece = textPiece(QStringView(text).sliced(at, size));
        textBytes += piece.size() - (piece.indexOf('\n') + 1);
        bytes += piece;
        at += size;
    }
    bytes += textEnd(textBytes);
    return bytes;
}

namespace {
// The JSON line after the first; nullopt when there is none.
std::optional<QJsonObject> headerFields(QByteArrayView bytes, qsizetype *bodyStart, int *version)
{
    if (bytes.startsWith(kMagic))
        *version = 2;
    else if (bytes.startsWith(kFirstMagic))
        *version = 1;
    else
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

// The words of a record's line, each a number but the last (the check) of a
// piece and a change; empty for a line that is no record.
QList<QByteArrayView> recordWords(QByteArrayView line)
{
    QList<QByteArrayView> words;
    for (qsizetype at = 0; at <= line.size();) {
        qsizetype end = line.indexOf(' ', at);
        if (end < 0)
            end = line.size();
        if (end == at)
            return {};
        words.append(line.sliced(at, end - at));
        at = end + 1;
    }
    return words;
}

bool toNumber(QByteArrayView word, qint64 *value)
{
    bool ok = false;
    *value = word.toLongLong(&ok);
    return ok && *value >= 0 && !word.startsWith('+');
}

// Whether `tail` can be the start of a change record cut short: the letter, then
// digits, spaces and the check's hex digits.
bool startsAChange(QByteArrayView tail)
{
    if (!tail.startsWith("C"))
        return false;
    const qsizetype lineEnd = tail.indexOf('\n');
    const QByteArrayView line = lineEnd < 0 ? tail : tail.first(lineEnd);
    for (const char c : line.sliced(1)) {
        if (c != ' ' && !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// The text and journal of a copy of the second form from `at`; nullopt when
// damaged.
std::optional<QString> readText(QByteArrayView bytes, qsizetype at, int *caret)
{
    // The text, piece by piece, up to its end.
    QByteArray text;
    for (;;) {
        const qsizetype lineEnd = bytes.indexOf('\n', at);
        if (lineEnd < 0)
            return std::nullopt;
        const auto words = recordWords(bytes.sliced(at, lineEnd - at));
        at = lineEnd + 1;
        qint64 size = 0;
        if (words.size() == 2 && words[0] == "E" && toNumber(words[1], &size)) {
            if (size != text.size())
                return std::nullopt;
            break;
        }
        if (words.size() != 3 || words[0] != "T" || !toNumber(words[1], &size)
            || size > bytes.size() - at)
            return std::nullopt;
        const QByteArrayView body = bytes.sliced(at, size);
        if (check({}, body) != words[2])
            return std::nullopt;
        text += body;
        at += size;
    }
    ChunkedText chunks;
    chunks.assign(QString::fromUtf8(text));
    text.clear();
    // The changes since, in the order they were made. Only the last may be cut
    // short, by the end of the file.
    while (at < bytes.size()) {
        const QByteArrayView tail = bytes.sliced(at);
        const qsizetype lineEnd = tail.indexOf('\n');
        if (lineEnd < 0)
            return startsAChange(tail) ? std::optional(chunks.toString()) : std::nullopt;
        const auto words = recordWords(tail.first(lineEnd));
        qint64 position = 0, removed = 0, size = 0;
        if (words.size() != 5 || words[0] != "C" || !toNumber(words[1], &position)
            || !toNumber(words[2], &removed) || !toNumber(words[3], &size))
            return std::nullopt;
        const qsizetype bodyStart = lineEnd + 1;
        if (size > tail.size() - bodyStart)
            break; // cut short
        const QByteArrayView body = tail.sliced(bodyStart, size);
        if (check(changeLead(position, removed), body) != words[4]) {
            // Written only in part where nothing follows; damage elsewhere.
            if (bodyStart + size == tail.size())
                break;
            return std::nullopt;
        }
        const QString added = QString::fromUtf8(body);
        chunks.replace(position, removed, added);
        *caret = int(std::min<qint64>(position + added.size(), chunks.size()));
        at += bodyStart + size;
    }
    return chunks.toString();
}
} // namespace

std::optional<RecoveryCopy> RecoveryCopy::headerFromBytes(QByteArrayView bytes)
{
    qsizetype bodyStart = 0;
    int version = 0;
    const auto fields = headerFields(bytes, &bodyStart, &version);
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
    int version = 0;
    const auto fields = headerFields(bytes, &bodyStart, &version);
    if (!fields)
        return std::nullopt;
    auto copy = headerFromBytes(bytes);
    if (version == 2) {
        auto text = readText(bytes, bodyStart, &copy->caret);
        if (!text)
            return std::nullopt;
        copy->text = *std::move(text);
        return copy;
    }
    const QByteArrayView body = QByteArrayView(bytes).sliced(bodyStart);
    if (fields->value(QStringLiteral("length")).toInteger(-1) != body.size()
        || fields->value(QStringLiteral("sha256")).toString().toLatin1() != sha256(body))
        return std::nullopt;
    copy->text = QString::fromUtf8(body);
    return copy;
}
