/*
 * Searches text without regard to case, trims spaces, and finds, splits or normalizes line ends. A
 * search folds both sides one UTF-16 unit at a time, so a position in the folded text is the same
 * position in the original. Normalizing takes two passes: the first measures the result and tells
 * whether anything changes, the second fills a string of exactly that size.
 */
#include "Text.h"

#include <QVarLengthArray>

#include <array>

namespace {

// Units below this fold through a table: ASCII, Latin and Cyrillic.
constexpr int foldTableSize = 0x500;

// The case fold of every unit below foldTableSize, built once.
struct FoldTable
{
    std::array<char16_t, foldTableSize> units{};
    FoldTable()
    {
        for (int u = 0; u < foldTableSize; ++u)
            units[u] = char16_t(QChar::toCaseFolded(char32_t(u)));
    }
};

// The table is built at the first call, which C++ makes thread-safe for a local static, and stays
// until the program ends, so a FoldedNeedle can keep the pointer.
const char16_t *foldTable()
{
    static const FoldTable table;
    return table.units.data();
}

inline char16_t fold(const char16_t *table, char16_t unit)
{
    if (unit < foldTableSize)
        return table[unit];
    // Surrogates stay as they are, so the fold never changes the length.
    if (QChar::isSurrogate(unit))
        return unit;
    return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

// A search string folded once, then matched against any number of positions.
class FoldedNeedle
{
public:
    explicit FoldedNeedle(QStringView what)
        : m_table(foldTable())
    {
        m_units.resize(what.size());
        for (qsizetype i = 0; i < what.size(); ++i)
            m_units[i] = fold(m_table, what[i].unicode());
    }

    qsizetype size() const { return m_units.size(); }

    qsizetype findIn(QStringView text, qsizetype from) const
    {
        const qsizetype m = m_units.size();
        if (from < 0)
            from = 0;
        // The subtraction also covers a needle longer than the text: the right side is then
        // negative and `from` is at least 0. An empty needle is never found, so needle[0] below
        // exists.
        if (m == 0 || from > text.size() - m)
            return -1;
        const char16_t *t = text.utf16();
        const char16_t *needle = m_units.constData();
        const char16_t first = needle[0];
        const qsizetype last = text.size() - m;
        for (qsizetype i = from; i <= last; ++i) {
            if (fold(m_table, t[i]) != first)
                continue;
            qsizetype j = 1;
            while (j < m && fold(m_table, t[i + j]) == needle[j])
                ++j;
            if (j == m)
                return i;
        }
        return -1;
    }

private:
    const char16_t *m_table;
    QVarLengthArray<char16_t, 64> m_units;
};

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;

// U+2028 and U+2029 end a line like LF: they reach the text from the editor widget
// (Shift+Enter) and from pasted or dropped text.
constexpr bool isSeparator(char16_t c)
{
    return c == LineSeparator || c == ParagraphSeparator;
}

// Length of `text` with every line end as CR LF; equal to text.size() exactly
// when nothing needs to change.
qsizetype normalizedLength(QStringView text, bool *changes)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype extra = 0;
    bool changed = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // Ordinary characters leave here; only units up to CR, which include LF, and the two
        // separators go on.
        if (c > CR && !isSeparator(c))
            continue;
        if (c == CR) {
            // Both units of a CR LF pair are already counted in n, so the LF is stepped over and
            // not taken for a bare one.
            if (i + 1 < n && s[i + 1] == LF)
                ++i;
            else {
                ++extra;
                changed = true;
            }
        } else if (c == LF || isSeparator(c)) {
            ++extra;
            changed = true;
        }
    }
    *changes = changed;
    // For "a\nb\r", n is 4 and two bare ends add one each, giving 6 for "a\r\nb\r\n".
    return n + extra;
}

// `outLength` must come from normalizedLength() for the same text: the string starts uninitialized
// and is written without a bounds check, so both loops must agree on what ends a line.
QString normalizeInto(QStringView text, qsizetype outLength)
{
    QString result(outLength, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c == CR) {
            if (i + 1 < n && s[i + 1] == LF)
                ++i;
            *out++ = CR;
            *out++ = LF;
        } else if (c == LF || isSeparator(c)) {
            *out++ = CR;
            *out++ = LF;
        } else {
            *out++ = c;
        }
    }
    return result;
}

} // namespace

// Empty text gives "-1" even when the search is empty too, as it is tested first. Matches don't
// overlap: "aa" in "aaaaa" is found at 0 and 2, and the search from 4 has no room left, so the
// count is 2.
QString CountText(QStringView text, QStringView search)
{
    if (text.isEmpty())
        return QStringLiteral("-1");
    if (search.isEmpty())
        return QStringLiteral("0");
    const FoldedNeedle needle(search);
    qsizetype count = 0;
    for (qsizetype at = needle.findIn(text, 0); at >= 0;
         at = needle.findIn(text, at + needle.size()))
        ++count;
    return QString::number(count);
}

// Gives -1 when nothing is found or `what` is empty; a negative `from` counts as 0.
int findNoCase(QStringView text, QStringView what, int from)
{
    return int(FoldedNeedle(what).findIn(text, from));
}

QString foldCase(QStringView text)
{
    const char16_t *table = foldTable();
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = fold(table, text[i].unicode());
    return folded;
}

bool containsNoCase(QStringView text, QStringView what)
{
    return findNoCase(text, what) >= 0;
}

// The result points into the characters of `text`, which must outlive it. Only U+0020 is dropped;
// tabs and line ends stay.
QStringView withoutLeadingSpaces(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.sliced(start);
}

QStringView withoutTrailingSpaces(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.first(end);
}

QStringView withoutSpaces(QStringView text)
{
    return withoutTrailingSpaces(withoutLeadingSpaces(text));
}

// Cutting the text to the prefix's length leaves one position to try, so the rest of a long text
// is not searched. An empty prefix gives false.
bool startsWithNoCase(QStringView text, QStringView prefix)
{
    return !prefix.isEmpty() && text.size() >= prefix.size()
           && findNoCase(text.first(prefix.size()), prefix) == 0;
}

QString trimSpaces(QStringView text)
{
    return withoutSpaces(text).toString();
}

QString trimLeadingSpaces(QStringView text)
{
    return withoutLeadingSpaces(text).toString();
}

QString trimTrailingSpaces(QStringView text)
{
    return withoutTrailingSpaces(text).toString();
}

// CR LF, a bare CR and a bare LF each end a line here, the Unicode separators do not.
// "a\r\nb\rc\nd" gives 0, 3, 5, 7. A line end at the very end adds a start equal to the text's
// size.
QList<qsizetype> lineStarts(QStringView text)
{
    QList<qsizetype> starts{0};
    const qsizetype n = text.size();
    // Both kinds of line end are found by fast searches, each kept until used.
    qsizetype cr = text.indexOf(u'\r');
    qsizetype lf = text.indexOf(u'\n');
    while (cr >= 0 || lf >= 0) {
        if (cr >= 0 && (lf < 0 || cr < lf)) {
            if (cr + 1 < n && text[cr + 1] == u'\n') {
                starts.append(cr + 2);
                // The LF of this pair was the one waiting in `lf`; left there, it would add the
                // same start again.
                lf = text.indexOf(u'\n', cr + 2);
            } else {
                starts.append(cr + 1);
            }
            cr = text.indexOf(u'\r', cr + 1);
        } else {
            starts.append(lf + 1);
            lf = text.indexOf(u'\n', lf + 1);
        }
    }
    return starts;
}

// A bare CR or LF stays inside its line. There is one more line than there are breaks, so empty
// text gives one empty line and "a\r\n" gives "a" and an empty one.
QStringList splitCrLf(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(u"\r\n"); at >= 0; at = text.indexOf(u"\r\n", start)) {
        lines.append(text.sliced(start, at - start).toString());
        start = at + 2;
    }
    lines.append(text.sliced(start).toString());
    return lines;
}

QString normalizeLineEnds(QStringView text)
{
    bool changes = false;
    const qsizetype length = normalizedLength(text, &changes);
    return changes ? normalizeInto(text, length) : text.toString();
}

// Text that needs no change is returned sharing its characters, where the view overload has to
// copy them.
QString normalizeLineEnds(const QString &text)
{
    bool changes = false;
    const qsizetype length = normalizedLength(text, &changes);
    return changes ? normalizeInto(text, length) : text;
}

// One unit replaces one, so offsets stay the same; CR and LF are left as they are.
QString lineSeparatorsToBreaks(QString text)
{
    if (text.contains(QChar::LineSeparator))
        text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    return text;
}

// The returned walk holds only the view, so the characters must outlive it.
LineWalk linesOf(QStringView text)
{
    return [text](const LineVisit &visit) {
        forEachLine(text, [&visit](QStringView line, qsizetype) {
            visit(line);
            return false;
        });
    };
}
