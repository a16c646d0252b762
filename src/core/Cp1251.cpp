#include "Cp1251.h"

#include <QSet>

#include <array>

namespace {

// The upper half of the code page up to 0xBF; 0x00..0x7F is ASCII and
// 0xC0..0xFF is А..я in alphabetical order. 0x98 is unassigned and decodes to
// the control character U+0098, so every byte survives a round trip.
constexpr char16_t knownUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

constexpr char16_t knownUnit(int byte)
{
    if (byte < 0x80)
        return char16_t(byte);
    if (byte < 0xC0)
        return knownUpperHalf[byte - 0x80];
    return char16_t(0x0410 + byte - 0xC0);
}

// Byte -> UTF-16 unit, and UTF-16 unit -> byte (0 for "cannot be held", except
// for U+0000 itself).
struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::array<unsigned char, 65536> fromUnicode{};

    Tables()
    {
        // The code page's own table, with no converter to open: the same whether
        // or not the system's converters know Windows-1251.
        for (int byte = 0; byte < 256; ++byte)
            toUnicode[size_t(byte)] = knownUnit(byte);
        for (int byte = 0; byte < 256; ++byte)
            fromUnicode[toUnicode[byte]] = static_cast<unsigned char>(byte);
    }

    bool holds(char16_t unit) const { return unit == 0 || fromUnicode[unit] != 0; }
};

const Tables &tables()
{
    static const Tables instance;
    return instance;
}

} // namespace

namespace Cp1251 {

QString decode(QByteArrayView bytes)
{
    const auto &map = tables().toUnicode;
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        out[i] = map[in[i]];
    return result;
}

QByteArray encode(QStringView text)
{
    const Tables &t = tables();
    QByteArray result(text.size(), Qt::Uninitialized);
    char *out = result.data();
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = in[i];
        if (t.holds(unit)) {
            out[written++] = char(t.fromUnicode[unit]);
            continue;
        }
        out[written++] = '?';
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i;
    }
    result.truncate(written);
    return result;
}

QStringList unmappable(QStringView text)
{
    const Tables &t = tables();
    QStringList result;
    QSet<char32_t> seen;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (t.holds(unit))
            continue;
        qsizetype len = 1;
        char32_t key = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            key = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            len = 2;
        }
        if (!seen.contains(key)) {
            seen.insert(key);
            result.append(text.mid(i, len).toString());
        }
        i += len - 1;
    }
    return result;
}

} // namespace Cp1251
