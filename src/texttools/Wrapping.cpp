#include "texttools/Wrapping.h"

#include "core/Text.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t Blank = u' ';
const QString CrLf = u"\r\n"_s;

// Half of `missing`, an exact half rounded to the even neighbour.
qsizetype halfToEven(qsizetype missing)
{
    qsizetype half = missing / 2;
    if (missing % 2 != 0 && half % 2 != 0)
        ++half;
    return half;
}

// Aligns pieces one after another onto the end of a text, reusing its scratch
// space, so that a paragraph of any length costs no allocation per piece.
class PieceAligner
{
public:
    PieceAligner(int width, Ravnenie alignment)
        : m_width(width)
        , m_alignment(alignment)
    {}

    // Appends `piece` aligned; `last` tells the last piece of its paragraph.
    void append(QString &out, QStringView piece, bool last)
    {
        const qsizetype missing = m_width - piece.size();
        switch (m_alignment) {
        case Ravnenie::Left:
            appendLeft(out, piece);
            return;
        case Ravnenie::Center:
            appendBlanks(out, halfToEven(missing));
            out += piece;
            return;
        case Ravnenie::Right:
            appendBlanks(out, missing);
            out += piece;
            return;
        case Ravnenie::Justify:
            if (last) {
                out += piece;
                return;
            }
            widen(piece, m_once);
            widen(m_once, m_twice);
            out += m_twice;
            return;
        }
    }

private:
    static void appendBlanks(QString &out, qsizetype count)
    {
        if (count > 0)
            out.resize(out.size() + count, QChar(Blank));
    }

    // Leading blanks go; every run of blanks becomes one.
    static void appendLeft(QString &out, QStringView piece)
    {
        qsizetype at = 0;
        while (at < piece.size() && piece[at] == Blank)
            ++at;
        while (at < piece.size()) {
            // A word (the text up to the next blank), then one blank for the run.
            qsizetype end = piece.indexOf(Blank, at);
            if (end < 0)
                end = piece.size();
            out += piece.sliced(at, end - at);
            if (end == piece.size())
                return;
            out += QChar(Blank);
            at = end;
            while (at < piece.size() && piece[at] == Blank)
                ++at;
        }
    }

    // One widening pass: a piece longer than half the width and shorter than the
    // width has its first min(blanks, missing) blank characters doubled.
    void widen(QStringView piece, QString &into) const
    {
        into.clear();
        const qsizetype length = piece.size();
        qsizetype toDouble = 0;
        if (2 * length > m_width && length < m_width)
            toDouble = std::min<qsizetype>(piece.count(Blank), m_width - length);
        qsizetype at = 0;
        for (; toDouble > 0; --toDouble) {
            const qsizetype blank = piece.indexOf(Blank, at);
            into += piece.sliced(at, blank + 1 - at);
            into += QChar(Blank);
            at = blank + 1;
        }
        into += piece.sliced(at);
    }

    int m_width;
    Ravnenie m_alignment;
    QString m_once;
    QString m_twice;
};

// Perenos onto the end of `out`; ZonaP must be positive.
void appendWrapped(QString &out, QStringView text, int ZonaP, PieceAligner &aligner)
{
    if (text.size() <= ZonaP) {
        aligner.append(out, text, true);
        return;
    }
    // Whatever follows the last non-blank is dropped once it is all that is left.
    qsizetype lastText = text.size() - 1;
    while (lastText >= 0 && text[lastText] == Blank)
        --lastText;
    // A piece is written once the next one shows whether it was the last.
    QStringView pending;
    bool havePending = false;
    auto push = [&](QStringView piece) {
        if (havePending) {
            aligner.append(out, pending, false);
            out += CrLf;
        }
        pending = piece;
        havePending = true;
    };
    qsizetype at = 0; // the rest of the paragraph starts here
    for (;;) {
        const QStringView rest = text.sliced(at);
        const int cut = ZonaPerenosa(rest, ZonaP);
        push(withoutSpaces(rest.first(cut)));
        at += cut;
        if (at > lastText)
            break;
        if (text.size() - at <= ZonaP) {
            push(text.sliced(at));
            break;
        }
    }
    aligner.append(out, pending, true);
}

QString alignPieces(QStringList &stroki, int ZonaP, Ravnenie alignment)
{
    PieceAligner aligner(ZonaP, alignment);
    for (qsizetype i = 0; i < stroki.size(); ++i) {
        QString aligned;
        aligner.append(aligned, stroki[i], i + 1 == stroki.size());
        stroki[i] = aligned;
    }
    return stroki.join(CrLf);
}

} // namespace

int ZonaPerenosa(QStringView text, int ZonaP)
{
    if (ZonaP <= 0)
        return ZonaP;
    // The last blank among positions 1 to ZonaP + 1 (index 0 to ZonaP).
    qsizetype last = std::min<qsizetype>(text.size(), qsizetype(ZonaP) + 1) - 1;
    while (last >= 0 && text[last] != Blank)
        --last;
    if (last < 0)
        return ZonaP;
    if (last < ZonaP)
        return int(last) + 1;
    // The blank right behind the width counts only when another one stands
    // within the width.
    qsizetype before = last - 1;
    while (before >= 0 && text[before] != Blank)
        --before;
    return before < 0 ? ZonaP : ZonaP + 1;
}

QString Perenos(QStringView text, int ZonaP, Ravnenie alignment)
{
    if (ZonaP <= 0)
        return text.toString();
    QString out;
    PieceAligner aligner(ZonaP, alignment);
    appendWrapped(out, text, ZonaP, aligner);
    return out;
}

QString formatLines(QStringView text, int ZonaP, Ravnenie alignment)
{
    if (ZonaP <= 0)
        return text.toString();
    QString out;
    // Room for the blanks alignment adds to lines of usual length.
    out.reserve(text.size() + text.size() / 4);
    PieceAligner aligner(ZonaP, alignment);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(CrLf, start);
        appendWrapped(
            out, text.sliced(start, (end < 0 ? text.size() : end) - start), ZonaP, aligner);
        if (end < 0)
            return out;
        out += CrLf;
        start = end + 2;
    }
}

QString LeftF(QStringList &stroki, int ZonaP)
{
    return alignPieces(stroki, ZonaP, Ravnenie::Left);
}

QString Center(QStringList &stroki, int ZonaP)
{
    return alignPieces(stroki, ZonaP, Ravnenie::Center);
}

QString RightF(QStringList &stroki, int ZonaP)
{
    return alignPieces(stroki, ZonaP, Ravnenie::Right);
}

QString Justify(QStringList &stroki, int ZonaP)
{
    return alignPieces(stroki, ZonaP, Ravnenie::Justify);
}

std::optional<int> widthFromAnswer(const QString &answer)
{
    // Either decimal sign is taken, as written on a Russian or an English keyboard.
    const QString text = trimSpaces(answer).replace(u',', u'.');
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // The default rounding mode rounds an exact half to the even neighbour.
    const double whole = std::nearbyint(std::clamp(number, -32768.0, 32767.0));
    return int(whole);
}
