#include "Settings.h"

#include "core/Cp1251.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int Int16Min = -32768;
constexpr int Int16Max = 32767;

const QString NumKey = u"[num]="_s;
const QString FontKey = u"[WA font]="_s;
const QString FontSizeKey = u"[WA font size]="_s;
const QString CharsetKey = u"[WA font charset]="_s;
const QString StatusOffKey = u"[Status Indicator?]=False"_s;
const QString QstKey = u"[QST]="_s;
const QString UrqKey = u"[URQ]="_s;
const QString UrqDosKey = u"[URQDOS]="_s;
const QString Qst2ExeKey = u"[QST2EXE]="_s;

const QString EmptyRecentEntry = u"[пусто]"_s;

// Nearest whole number, an exact half to the even neighbour; infinities stay.
double roundHalfEvenWhole(double value)
{
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    const double fraction = value - below; // exact for every finite double
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// The decimal number at the start of `text` (sign, digits, decimal point,
// exponent), or nothing when no digit comes first; *end receives the offset just
// behind it. Beyond a double's range a value becomes an infinity, or 0 when it is
// vanishingly small.
std::optional<double> leadingNumber(QStringView text, qsizetype *end)
{
    const auto digitsFrom = [text](qsizetype at) {
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        return at;
    };
    const auto isSign = [text](qsizetype at) {
        return at < text.size() && (text[at] == u'+' || text[at] == u'-');
    };
    qsizetype at = isSign(0) ? 1 : 0;
    const qsizetype whole = digitsFrom(at);
    const bool wholeDigits = whole > at;
    at = whole;
    if (at < text.size() && text[at] == u'.') {
        const qsizetype fraction = digitsFrom(at + 1);
        // "5." and ".5" are numbers, a point alone is not.
        if (wholeDigits || fraction > at + 1)
            at = fraction;
    }
    if (at == (isSign(0) ? 1 : 0))
        return std::nullopt;
    // An exponent counts only with its digits.
    bool tinyExponent = false;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        const qsizetype digits = isSign(at + 1) ? at + 2 : at + 1;
        if (const qsizetype past = digitsFrom(digits); past > digits) {
            tinyExponent = text[at + 1] == u'-';
            at = past;
        }
    }
    *end = at;
    const QStringView number = text.first(at);
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    if (tinyExponent)
        return 0.0;
    const double huge = std::numeric_limits<double>::infinity();
    return number.startsWith(u'-') ? -huge : huge;
}

// A whole 16-bit value: the text, spaces trimmed, must be one number that rounds
// into -32768..32767.
std::optional<int> parseInt16(QStringView value)
{
    const QString text = trimSpaces(value);
    qsizetype end = 0;
    const std::optional<double> number = leadingNumber(text, &end);
    if (!number || end != text.size())
        return std::nullopt;
    const double whole = roundHalfEvenWhole(*number);
    if (!(whole >= Int16Min && whole <= Int16Max))
        return std::nullopt;
    return int(whole);
}

// The stored run counter plus one: the value's leading number (spaces and tabs
// before it skipped, 0 when there is none) plus one, rounded half to even. It
// sticks at the ends of the 16-bit range instead of wrapping.
int nextRunNumber(QStringView value)
{
    qsizetype start = 0;
    while (start < value.size() && (value[start] == u' ' || value[start] == u'\t'))
        ++start;
    qsizetype end = 0;
    const double stored = leadingNumber(value.mid(start), &end).value_or(0.0);
    const double next = roundHalfEvenWhole(stored + 1);
    if (std::isnan(next))
        return 1;
    if (next >= Int16Max)
        return Int16Max;
    if (next <= Int16Min)
        return Int16Min;
    return int(next);
}

// The file's lines; CR LF, CR and LF all end one, and a final line end does not
// start another.
QStringList fileLines(QStringView text)
{
    QStringList lines = splitCrLf(normalizeLineEnds(text));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString boolText(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

} // namespace

int roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = roundHalfEvenWhole(value);
    if (whole >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(whole);
}

namespace SettingsFile {

TarvelSettings missingFileDefaults(const QString &programDir)
{
    TarvelSettings settings;
    settings.parNum = 1;
    settings.parWF = u"Courier New"_s;
    settings.parWS = 9;
    settings.parWC = 204;
    fillDefaultToolPaths(settings, programDir);
    return settings;
}

TarvelSettings read(QStringView text)
{
    TarvelSettings settings;
    bool numFound = false;
    int recentIndex = 0;
    const QStringList lines = fileLines(text);
    for (const QString &line : lines) {
        if (!line.contains(u'[')) {
            // A line without any "[" is a recent-file path; blank lines count.
            if (recentIndex < TarvelSettings::RecentFileCount)
                settings.lastFiles[recentIndex] = line;
            ++recentIndex;
            continue;
        }
        // Every key is tried; its value is taken as if the line began with it.
        if (line.contains(NumKey)) {
            settings.parNum = nextRunNumber(QStringView(line).mid(NumKey.size()));
            numFound = true;
        }
        if (line.contains(FontKey))
            settings.parWF = line.mid(FontKey.size());
        if (line.contains(FontSizeKey))
            settings.parWS
                = parseInt16(QStringView(line).mid(FontSizeKey.size())).value_or(settings.parWS);
        if (line.contains(CharsetKey))
            settings.parWC
                = parseInt16(QStringView(line).mid(CharsetKey.size())).value_or(settings.parWC);
        if (line.contains(StatusOffKey))
            settings.statusIndicator = false;
        if (line.contains(QstKey))
            settings.parQST = line.mid(QstKey.size());
        if (line.contains(UrqKey))
            settings.parURQ = line.mid(UrqKey.size());
        if (line.contains(UrqDosKey))
            settings.parURQDOS = line.mid(UrqDosKey.size());
        if (line.contains(Qst2ExeKey))
            settings.parQST2EXE = line.mid(Qst2ExeKey.size());
    }
    // A file without a run counter line counts as having stored 0.
    if (!numFound)
        settings.parNum = 1;
    return settings;
}

QString write(const TarvelSettings &settings)
{
    QStringList lines{
        NumKey + QString::number(settings.parNum),
        u"[-(WA)-]"_s,
        FontKey + settings.parWF,
        FontSizeKey + QString::number(settings.parWS),
        CharsetKey + QString::number(settings.parWC),
        u"[-(Options)-]"_s,
        u"[Status Indicator?]="_s + boolText(settings.statusIndicator),
        u"[Label Sort?]="_s + boolText(settings.labelSort),
        u"[-(Paths)-]"_s,
        QstKey + settings.parQST,
        UrqKey + settings.parURQ,
        UrqDosKey + settings.parURQDOS,
        Qst2ExeKey + settings.parQST2EXE,
        u"[-(Files)-]"_s,
    };
    for (int i = 0; i < TarvelSettings::RecentFileCount; ++i) {
        const QString path = settings.lastFiles.value(i);
        lines << (path.isEmpty() ? EmptyRecentEntry : path);
    }
    return lines.join(u"\r\n"_s);
}

void fillDefaultToolPaths(TarvelSettings &settings, const QString &programDir)
{
    const auto fill = [&programDir](QString &path, const QString &name) {
        if (!path.isEmpty())
            return;
        const QString candidate = programDir + u'/' + name;
        if (FileExists(candidate))
            path = candidate;
    };
    fill(settings.parURQ, u"urq(Win).exe"_s);
    fill(settings.parURQDOS, u"urq_dos.exe"_s);
    fill(settings.parQST2EXE, u"qst2exe.com"_s);
}

QByteArray encode(const QString &text)
{
    if (Cp1251::unmappable(text).isEmpty())
        return Cp1251::encode(text);
    return text.toUtf8();
}

QString decode(QByteArrayView bytes)
{
    const bool ascii = std::all_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return Cp1251::decode(bytes);
}

} // namespace SettingsFile
