/*
 * Rewrites a text in one of two ways, both keeping its length in UTF-16 units. The case functions
 * walk the text once through mapCase; the scrambles cut it into pieces with characters, reorder
 * the pieces and glue them together with assemble. The pieces cover the text without gap or
 * overlap, so any order of them gives back the same units.
 */
#include "texttools/CaseScrambles.h"

#include <QList>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The characters of a text as (offset, length) pieces of it.
struct Piece
{
    qsizetype at;
    qsizetype size;
};

QList<Piece> characters(QStringView text)
{
    QList<Piece> pieces;
    pieces.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype size = 1;
        // Size 2 needs a following unit, so a CR or high surrogate at the very end is a piece of
        // its own. "a\r\nb" gives {0,1}, {1,2}, {3,1}.
        if (i + 1 < text.size()
            && ((text[i] == u'\r' && text[i + 1] == u'\n')
                || (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())))
            size = 2;
        pieces.append({i, size});
        i += size;
    }
    return pieces;
}

QString assemble(QStringView text, const QList<Piece> &pieces)
{
    QString out;
    out.reserve(text.size());
    for (const Piece &piece : pieces)
        out += text.sliced(piece.at, piece.size);
    return out;
}

template<typename Map>
QString mapCase(QStringView text, Map map)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t mapped = map(QChar::surrogateToUcs4(text[i], text[i + 1]));
            if (QChar::requiresSurrogates(mapped)) {
                out += QChar(QChar::highSurrogate(mapped));
                out += QChar(QChar::lowSurrogate(mapped));
            } else {
                out += text.sliced(i, 2); // keeps the length
            }
            ++i;
            continue;
        }
        const char32_t mapped = map(char32_t(text[i].unicode()));
        // A mapping that would need two units where the text has one is dropped and the character
        // stays as it was.
        out += QChar::requiresSurrogates(mapped) ? text[i] : QChar(char16_t(mapped));
    }
    return out;
}

} // namespace

QString upperCase(QStringView text)
{
    return mapCase(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString lowerCase(QStringView text)
{
    return mapCase(text, [](char32_t c) { return QChar::toLower(c); });
}

QString anagram(QStringView text, QRandomGenerator &random)
{
    // With three pieces the draws come from 0..2 and then 0..1, giving 3 * 2 = 6 orders. The + 1
    // lets a piece stay in its place.
    QList<Piece> pieces = characters(text);
    // Fisher-Yates: each place takes one of the characters not placed yet.
    for (qsizetype i = pieces.size() - 1; i > 0; --i)
        std::swap(pieces[i], pieces[qsizetype(random.bounded(quint64(i) + 1))]);
    return assemble(text, pieces);
}

QString mirror(QStringView text)
{
    QList<Piece> pieces = characters(text);
    std::reverse(pieces.begin(), pieces.end());
    return assemble(text, pieces);
}
