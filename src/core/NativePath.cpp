#include "core/NativePath.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 character at `i`, or 0 when the bytes there
// form none (overlong forms and encoded surrogates included).
qsizetype utf8Length(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) {
        return uchar(bytes[k]);
    };
    const uchar lead = at(i);
    qsizetype length = 0;
    char32_t min = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at(i + k) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

namespace NativePath {

QString decode(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = utf8Length(bytes, i);
        if (length == 0) {
            path.append(QChar(char16_t(kEscapeBase + uchar(bytes[i]))));
            ++i;
        } else {
            path.append(QString::fromUtf8(bytes.sliced(i, length)));
            i += length;
        }
    }
    return path;
}

QByteArray encode(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        const bool escaped = unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF
                             && (i == 0 || !QChar::isHighSurrogate(path[i - 1].unicode()));
        if (!escaped)
            continue;
        bytes.append(QStringView(path).sliced(runStart, i - runStart).toUtf8());
        bytes.append(char(unit - kEscapeBase));
        runStart = i + 1;
    }
    bytes.append(QStringView(path).sliced(runStart).toUtf8());
    return bytes;
}

} // namespace NativePath
