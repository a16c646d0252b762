/*
 * Scans quest text into doubles and prints doubles back, one character at a time and without
 * regard to locale. Reading trims first, then a scanner measures the longest decimal literal and a
 * converter relies on that measurement. Whole-text readers accept a literal only when its length
 * equals the trimmed length; prefix readers take any length above zero. Printing lets
 * std::to_chars produce the digits and then lays them out afresh. Apart from one constant table of
 * entity names, nothing is kept between calls.
 */
#include "urq/UrqText.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace UrqText {

// An explicit list rather than QChar::isSpace(), which takes U+0085 and refuses U+FEFF.
bool isSpace(char16_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// The result is a view into the caller's text and lives no longer than it. For all-blank text the
// second loop stops at `begin`, giving an empty view.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isSpace(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

QStringView trimmedStart(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isSpace(text[begin].unicode()))
        ++begin;
    return text.mid(begin);
}

QString trim(QStringView text)
{
    return trimmed(text).toString();
}

QString key(QStringView text)
{
    return trimmed(text).toString().toLower();
}

namespace {

// ASCII digits only: QChar::isDigit() would accept digits of other scripts, which decimalValue()
// could not narrow to char.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Length of the unsigned decimal literal at the start of `text` (digits with an
// optional fraction and exponent, or "Infinity"), 0 when there is none.
qsizetype decimalLiteralLength(QStringView text)
{
    // Case matters here, and text may follow: "Infinityx" also gives 8, and it is the callers'
    // length check that rejects it.
    if (text.startsWith(QLatin1String("Infinity")))
        return 8;
    qsizetype i = 0;
    const qsizetype n = text.size();
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && isDigit(text[j])) {
            ++j;
            ++fraction;
        }
        // The point counts only with a digit on at least one side: "5." and ".5" both have length
        // 2, a lone "." has 0.
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        // An exponent without digits is left out of the literal, so "1e+" has length 1.
        if (j > expStart)
            i = j;
    }
    return i;
}

// The value of an unsigned decimal literal already checked by decimalLiteralLength.
double decimalValue(QStringView literal)
{
    // The scanner lets through only "Infinity" or a literal beginning with a digit or a point, so
    // the first letter is enough to tell them apart.
    if (literal.startsWith(u'I'))
        return HUGE_VAL;
    std::string ascii;
    ascii.reserve(literal.size());
    for (QChar c : literal)
        ascii.push_back(char(c.unicode()));
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: an exponent out of range is 0 or infinity.
        const auto e = ascii.find_first_of("eE");
        const bool negativeExponent
            = e != std::string::npos && e + 1 < ascii.size() && ascii[e + 1] == '-';
        return negativeExponent ? 0.0 : HUGE_VAL;
    }
    return value;
}

// A signed decimal literal at the start of `text`: its length (0 for none).
qsizetype signedLiteral(QStringView text, double *value)
{
    qsizetype start = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        start = 1;
    }
    const qsizetype len = decimalLiteralLength(text.mid(start));
    // A lone sign ends here too. `*value` stays unwritten, so callers must look at the length
    // before the value.
    if (len == 0)
        return 0;
    const double v = decimalValue(text.mid(start, len));
    *value = negative ? -v : v;
    // The sign is counted, which lets callers compare the result with the size of their whole
    // text.
    return start + len;
}

// The digits of `radix` at the start of `text`: how many there are, their value
// in *value.
qsizetype readDigits(QStringView text, int radix, double *value)
{
    double v = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Starting at `radix` makes any character that is neither digit nor letter fail the test
        // below, just like a digit too large for the radix: "19" in radix 8 stops after one digit
        // with value 1.
        int d = radix;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        if (d >= radix)
            break;
        v = v * radix + d;
    }
    *value = v;
    return i;
}

// "0x1F", "0o17", "0b101": the whole text, no sign.
bool radixLiteral(QStringView text, double *value)
{
    // At least one digit must follow the prefix, so "0x" alone is refused, and "-0x1F" fails on
    // its first character.
    if (text.size() < 3 || text[0] != u'0')
        return false;
    int radix = 0;
    switch (text[1].toLower().unicode()) {
    case 'x':
        radix = 16;
        break;
    case 'o':
        radix = 8;
        break;
    case 'b':
        radix = 2;
        break;
    default:
        return false;
    }
    double v = 0;
    // Every character after the prefix must be a digit of the radix: "0b102" reads two of three
    // and is refused.
    if (readDigits(text.mid(2), radix, &v) != text.size() - 2)
        return false;
    *value = v;
    return true;
}

} // namespace

double toNumber(QStringView text)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty())
        return 0;
    double value = 0;
    // For "0x1F" this reads just the "0", length 1 of 4, and so falls through to the radix forms,
    // which overwrite `value`. "5abc" fails both and becomes NaN.
    if (signedLiteral(t, &value) == t.size())
        return value;
    if (radixLiteral(t, &value))
        return value;
    return NAN;
}

bool numberLiteral(QStringView text, double *value)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty())
        return false;
    // signedLiteral() writes its output for a partial match such as "5abc" as well. The local
    // variable keeps the caller's `*value` untouched whenever false is returned.
    double whole = 0;
    if (signedLiteral(t, &whole) == t.size()) {
        *value = whole;
        return true;
    }
    if (radixLiteral(t, &whole)) {
        // Read by its decimal prefix: the leading "0".
        *value = 0;
        return true;
    }
    return false;
}

double parseIntPrefix(QStringView text)
{
    const QStringView t = trimmedStart(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int radix = 10;
    // Here a sign may stand before the prefix, unlike in radixLiteral(): "-0x1F" gives -31. Once
    // the prefix is skipped its "0" no longer counts, so "0xg" is NaN and not 0.
    if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        radix = 16;
        i += 2;
    }
    double v = 0;
    if (readDigits(t.mid(i), radix, &v) == 0)
        return NAN;
    return negative ? -v : v;
}

double parseNumberPrefix(QStringView text)
{
    double value = 0;
    return signedLiteral(trimmedStart(text), &value) > 0 ? value : NAN;
}

QString htmlToPlainText(QStringView html)
{
    // Tags go before references are decoded; the other way round, "&lt;b&gt;" would turn into a
    // tag and vanish instead of showing as "<b>". A ">" outside a tag is kept, while an unclosed
    // "<" drops the rest of the text.
    QString noTags;
    bool inTag = false;
    for (QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>' && inTag)
            inTag = false;
        else if (!inTag)
            noTags += c;
    }
    // Names are matched in exact case. An unknown one looks up as an empty string, which the code
    // below takes as not decoded.
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QString(QChar(0xA0))},
        {QStringLiteral("laquo"), QString(QChar(0xAB))},
        {QStringLiteral("raquo"), QString(QChar(0xBB))},
        {QStringLiteral("mdash"), QString(QChar(0x2014))},
        {QStringLiteral("ndash"), QString(QChar(0x2013))},
        {QStringLiteral("hellip"), QString(QChar(0x2026))},
        {QStringLiteral("copy"), QString(QChar(0xA9))},
    };
    QString out;
    for (qsizetype i = 0; i < noTags.size(); ++i) {
        if (noTags[i] == u'&') {
            const qsizetype semi = noTags.indexOf(u';', i + 1);
            // The name must have 1 to 11 characters, so "&;" and an ampersand far ahead of some
            // later semicolon stay as written.
            if (semi > i + 1 && semi - i <= 12) {
                const QString name = noTags.mid(i + 1, semi - i - 1);
                QString decoded;
                if (name.startsWith(u'#')) {
                    bool ok = false;
                    const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                          ? name.mid(2).toUInt(&ok, 16)
                                          : name.mid(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code <= 0x10FFFF)
                        decoded = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                } else {
                    decoded = named.value(name);
                }
                if (!decoded.isEmpty()) {
                    out += decoded;
                    // The loop's increment then steps past the semicolon. Decoded text is not
                    // scanned again, so "&amp;lt;" yields "&lt;" and not "<".
                    i = semi;
                    continue;
                }
            }
        }
        out += noTags[i];
    }
    return out;
}

QString numberToString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Negative zero compares equal to 0 and loses its sign here.
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers well inside a double's exact range print as integers.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // Without a precision, to_chars gives the fewest digits that read back as the same double. The
    // sign is taken off first and put back in `out`.
    char buf[64];
    const auto res
        = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    // "d.ddde+XX": the significant digits and the decimal exponent.
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(ePos + 1));
    const int k = int(digits.size());
    // For 1234.5 the text is "1.2345e+03": digits "12345", k = 5, exponent 3 and n = 4, so the
    // point goes after the fourth digit.
    const int n = exponent + 1; // position of the decimal point
    std::string out = value < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        // Whole numbers too large for the integer path: 1e20 has k = 1 and n = 21 and gets 20
        // zeros, while 1e21 has n = 22 and takes the exponent form.
        out += digits + std::string(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.000001 has n = -5 and gets five zeros after the point; 1e-7 has n = -6 and is printed
        // with an exponent.
        out += "0." + std::string(size_t(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += "e";
        out += (n - 1 >= 0 ? "+" : "-");
        // Printed from the integer, the exponent loses the padding to_chars gives it: "1e-7", not
        // "1e-07".
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

namespace {

// Exactly two decimals, the exact binary value rounded to nearest with ties away
// from zero ("2.50", "0.13" for 0.125, "1.00" for 1.005).
QString numberToFixed2(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // This also takes infinities, and it limits the integer part below to 21 digits, so sixty
    // decimals fit the buffer.
    if (std::fabs(value) >= 1e21)
        return numberToString(value);
    const bool negative = std::signbit(value) && value != 0;
    // Sixty decimals are exact enough to tell a tie from a near-tie for any double.
    char buf[512];
    const auto res
        = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 60);
    std::string s(buf, res.ptr);
    const auto dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1);
    // The point is left out so that a carry can run from the decimals into the integer part.
    std::string kept = intPart + frac.substr(0, 2);
    // The first dropped digit decides alone: 1.005 is stored as 1.00499..., so its third decimal
    // is 4 and it rounds down.
    const bool roundUp = frac[2] >= '5';
    if (roundUp) {
        int i = int(kept.size()) - 1;
        while (i >= 0) {
            if (kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
                --i;
            } else {
                ++kept[size_t(i)];
                break;
            }
        }
        // All digits were nines: 9.996 keeps "999", which becomes "000" and then "1000", printed
        // as "10.00".
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    std::string out = negative ? "-" : "";
    out += kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString displayNumber(double value)
{
    // Whole numbers must be caught first, or 2 would print as "2.00". A fraction that rounds to a
    // whole keeps its decimals: 2.999 gives "3.00".
    if (std::isfinite(value) && value == std::trunc(value))
        return numberToString(value);
    if (std::isinf(value) || std::isnan(value))
        return numberToString(value);
    return numberToFixed2(value);
}

} // namespace UrqText
