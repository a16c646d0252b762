/*
 * Turns file bytes into text and back, with the encoding held as a small value: a kind and whether
 * a mark is written. detect() picks that value from the bytes, decode() reads them with it, and
 * encode() on the same value puts the mark back. unmappable() tells beforehand what encode() would
 * lose, and sample() shortens that list for a message. Work for Windows-1251 is handed to the
 * Cp1251 functions.
 */
#include "core/TextEncoding.h"

#include "core/Cp1251.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";
constexpr char utf16LeBom[] = "\xFF\xFE";
constexpr char utf16BeBom[] = "\xFE\xFF";

// Cp1251 has no mark, and the empty view it gets is a prefix of any bytes, so callers have to deal
// with Cp1251 before testing for a mark.
QByteArrayView bomOf(TextEncoding::Kind kind)
{
    switch (kind) {
    case TextEncoding::Utf8:
        return QByteArrayView(utf8Bom, 3);
    case TextEncoding::Utf16LE:
        return QByteArrayView(utf16LeBom, 2);
    case TextEncoding::Utf16BE:
        return QByteArrayView(utf16BeBom, 2);
    case TextEncoding::Cp1251:
        break;
    }
    return {};
}

// Whether any byte has its high bit set, eight bytes at a time.
bool hasNonAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    // Eleven bytes take one pass here and three in the loop below; memcpy lets a word start at any
    // address.
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word & 0x8080808080808080ULL)
            return true;
    }
    for (; p != end; ++p) {
        if (static_cast<unsigned char>(*p) & 0x80)
            return true;
    }
    return false;
}

// Any kind but Utf16LE gives big-endian, so Cp1251 and Utf8 must be handled before this is called.
QStringConverter::Encoding converterOf(TextEncoding::Kind kind)
{
    return kind == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// The lone surrogates of `text`, each once, in order of first occurrence.
QStringList loneSurrogates(QStringView text)
{
    QStringList result;
    QSet<char16_t> seen;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (!QChar::isSurrogate(unit))
            continue;
        // A high surrogate with a low one right after it is a whole character, and both are
        // skipped: in D83D D83D DE00 only the first unit is lone.
        if (QChar::isHighSurrogate(unit) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!seen.contains(unit)) {
            seen.insert(unit);
            result.append(QString(QChar(unit)));
        }
    }
    return result;
}

} // namespace

QString TextEncoding::name() const
{
    switch (m_kind) {
    case Utf8:
        return m_bom ? QStringLiteral("UTF-8 с BOM") : QStringLiteral("UTF-8");
    case Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case Cp1251:
        break;
    }
    return QStringLiteral("Windows-1251");
}

TextEncoding TextEncoding::fromName(QStringView name)
{
    // Windows-1251 needs no entry here, since the fallback below returns it.
    for (TextEncoding encoding : {TextEncoding(Utf8),
                                  TextEncoding(Utf8, true),
                                  TextEncoding(Utf16LE),
                                  TextEncoding(Utf16BE)}) {
        if (encoding.name() == name)
            return encoding;
    }
    return TextEncoding();
}

TextEncoding TextEncoding::detect(QByteArrayView bytes)
{
    for (Kind kind : {Utf8, Utf16LE, Utf16BE}) {
        if (bytes.startsWith(bomOf(kind)))
            return TextEncoding(kind, true);
    }
    // The bytes D0 96 pass as UTF-8, while D0 alone is malformed and falls through to Cp1251, as
    // do pure ASCII and empty input.
    if (hasNonAscii(bytes) && bytes.isValidUtf8())
        return TextEncoding(Utf8);
    return TextEncoding(Cp1251);
}

QString TextEncoding::decode(QByteArrayView bytes) const
{
    if (m_kind == Cp1251)
        return Cp1251::decode(bytes);
    if (bytes.startsWith(bomOf(m_kind)))
        bytes = bytes.sliced(bomOf(m_kind).size());
    if (m_kind == Utf8)
        return QString::fromUtf8(bytes);
    // The mark is gone already; a second one is a character of the text.
    QStringDecoder decoder(converterOf(m_kind),
                           QStringConverter::Flag::Stateless
                               | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray TextEncoding::encode(QStringView text) const
{
    if (m_kind == Cp1251)
        return Cp1251::encode(text);
    QByteArray bytes;
    if (m_kind == Utf8) {
        bytes = text.toUtf8();
    } else {
        // Without the WriteBom flag the encoder adds no mark of its own, so the prepend below does
        // not double it.
        QStringEncoder encoder(converterOf(m_kind), QStringConverter::Flag::Stateless);
        bytes = encoder.encode(text);
    }
    if (m_bom)
        bytes.prepend(bomOf(m_kind));
    return bytes;
}

QStringList TextEncoding::unmappable(QStringView text) const
{
    switch (m_kind) {
    case Cp1251:
        return Cp1251::unmappable(text);
    case Utf8:
        return loneSurrogates(text);
    case Utf16LE:
    case Utf16BE:
        break;
    }
    // UTF-16 holds every code unit, a lone surrogate too.
    return {};
}

QString TextEncoding::sample(const QStringList &characters)
{
    constexpr int shown = 20;
    return characters.mid(0, shown).join(QLatin1Char(' '))
           + (characters.size() > shown ? QStringLiteral(" ...") : QString());
}
