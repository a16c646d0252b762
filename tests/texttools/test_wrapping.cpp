// Wrapping a paragraph to a width and aligning its pieces.
#include "PrintQString.h"
#include "texttools/Wrapping.h"

#include "core/Text.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the paragraph wrapper by two routes: a plain model that must give the same string as
// Perenos on random text, and tables of hand-worked results. The model cuts a paragraph into
// pieces with ZonaPerenosa, pads or widens them by alignment, then joins them with CR LF. As it
// calls ZonaPerenosa itself, the comparison says little about where cuts fall; a separate table
// pins that. Other tests cover wrapping line by line, the length limit on pieces, the two-pass
// widening and reading a width from typed text.
QString blanks(int n)
{
    return QString(n, u' ');
}

QString letters(int n, char16_t letter = u'a')
{
    return QString(n, QChar(letter));
}

// The wrapping written the slow, literal way: cut the rest of the paragraph
// again and again, then align the pieces in place.
QString slowPerenos(QString text, int w, Ravnenie alignment)
{
    if (w <= 0)
        return text;
    QStringList pieces;
    // A paragraph that already fits is kept with its outer blanks. An empty one still yields one
    // empty piece, which Center and Right then pad.
    if (text.size() <= w) {
        pieces.append(text);
    } else {
        for (;;) {
            // The cut counts characters taken from the front, including the blank it falls on, so
            // the piece is trimmed afterwards. It must be at least 1, or the rest would not shrink
            // and the loop would not end.
            const int z = ZonaPerenosa(text, w);
            pieces.append(trimSpaces(text.left(z)));
            text = text.mid(z);
            // Tested before the length check: a short rest made of blanks would otherwise be
            // appended as an extra piece.
            if (trimSpaces(text).isEmpty())
                break;
            if (text.size() <= w) {
                // The last piece is not trimmed, so a blank left at its start counts towards its
                // length when it is aligned.
                pieces.append(text);
                break;
            }
        }
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString &p = pieces[i];
        switch (alignment) {
        case Ravnenie::Left:
            p = trimLeadingSpaces(p);
            // One replacement pass only halves a run, so it is repeated: four blanks become two,
            // then one. A single trailing blank survives.
            while (p.contains(u"  "_s))
                p.replace(u"  "_s, u" "_s);
            break;
        case Ravnenie::Center:
            if (p.size() < w)
                p = blanks(int(std::nearbyint((w - p.size()) / 2.0))) + p;
            break;
        case Ravnenie::Right:
            if (p.size() < w)
                p = blanks(w - int(p.size())) + p;
            break;
        case Ravnenie::Justify:
            break;
        }
    }
    if (alignment == Ravnenie::Justify) {
        // The second pass measures the piece again and counts the blanks added by the first, so
        // one gap can grow from 1 to 2 to 4. The last piece is left out.
        for (int pass = 0; pass < 2; ++pass) {
            for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
                QString &p = pieces[i];
                const qsizetype l = p.size();
                // Dividing by 2.0 keeps the half: at width 19 the limit is 9.5, so a piece of 10
                // qualifies. A piece of exactly half the width does not.
                if (!(l > w / 2.0 && l < w))
                    continue;
                // Number of blanks to double, counted from the left. Capping it at the missing
                // characters keeps the piece from growing past w.
                qsizetype left = std::min<qsizetype>(p.count(u' '), w - l);
                QString wider;
                for (const QChar ch : std::as_const(p)) {
                    wider += ch;
                    if (ch == u' ' && left-- > 0)
                        wider += ch;
                }
                p = wider;
            }
        }
    }
    return pieces.join(u"\r\n"_s);
}

} // namespace

TEST(Perenos, AgreesWithTheLiteralAlgorithmOnRandomText)
{
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator random(78);
    const QString pieces[]
        = {u" "_s, u"  "_s, u"a"_s, u"жи"_s, u"word"_s, u"\t"_s, u"longerword"_s};
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = random.bounded(0, 30);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        // Gives -2 to 25, so widths that switch wrapping off are drawn too, as are widths below
        // the ten letters of the longest word, which force hard cuts.
        const int width = random.bounded(-2, 26);
        const auto alignment = Ravnenie(random.bounded(4));
        ASSERT_EQ(Perenos(text, width, alignment), slowPerenos(text, width, alignment))
            << "width " << width << " alignment " << int(alignment) << " text '"
            << text.toStdString() << "'";
    }
}

TEST(FormatLines, WrapsEveryLineOnItsOwn)
{
    // The empty middle line must survive as a line of its own; when centred at 7 it becomes four
    // blanks, 3.5 rounded to even.
    const QString text = u"  a b c d e f g\r\n\r\nhh ii jj kk ll   \r\nx"_s;
    for (const Ravnenie alignment :
         {Ravnenie::Left, Ravnenie::Center, Ravnenie::Right, Ravnenie::Justify}) {
        QStringList lines = splitCrLf(text);
        for (QString &line : lines)
            line = Perenos(line, 7, alignment);
        EXPECT_EQ(formatLines(text, 7, alignment), lines.join(u"\r\n"_s)) << int(alignment);
    }
    EXPECT_EQ(formatLines(text, -1, Ravnenie::Center), text);
}

// A blank right behind the width counts only if another lies within it. "abc aaaaaa xyz" at 10 is
// cut at 11, and trimming brings the piece back to 10; ten letters and " xyz" are cut at 10,
// leaving the blank to the rest.
TEST(ZonaPerenosa, CutsAtTheLastBlankWithinTheWidthOrHard)
{
    struct Case
    {
        QString text;
        int width;
        int cut;
    } cases[] = {
        {letters(20), 10, 10},                        // no blank: hard cut
        {letters(12) + u" x"_s, 10, 10},              // first blank after the width
        {letters(10) + u" xyz"_s, 10, 10},            // only blank right behind W
        {u"abc "_s + letters(6) + u" xyz"_s, 10, 11}, // blank behind W counts now
        {u"ab cd ef"_s + letters(10), 10, 6},         // last blank within W
        {u" "_s + letters(20), 10, 1},                // a blank at the start
        {letters(74) + u" "_s + letters(25), 78, 75},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZonaPerenosa(c.text, c.width), c.cut) << c.text.toStdString();
}

TEST(Perenos, WrapsAndAlignsOneParagraph)
{
    const QString hundred = letters(74, u'x') + u" "_s + letters(25, u'y');
    // The cut at 10 leaves " xyz", four characters with the blank, so Right adds 6 blanks and
    // Center 3.
    const QString tenThree = u"abcdefghij xyz"_s;
    struct Case
    {
        const char *name;
        QString text;
        int width;
        Ravnenie alignment;
        QString expected;
    } cases[] = {
        {"blank at 75 of 100, W 78",
         hundred,
         78,
         Ravnenie::Justify,
         letters(74, u'x') + u"\r\n"_s + letters(25, u'y')},
        {"no blank: cut hard every W",
         letters(25),
         10,
         Ravnenie::Justify,
         letters(10) + u"\r\n"_s + letters(10) + u"\r\n"_s + letters(5)},
        {"last piece keeps its leading blank",
         tenThree,
         10,
         Ravnenie::Right,
         u"abcdefghij\r\n"_s + blanks(6) + u" xyz"_s},
        {"... unless aligned left", tenThree, 10, Ravnenie::Left, u"abcdefghij\r\nxyz"_s},
        {"... centred as it is",
         tenThree,
         10,
         Ravnenie::Center,
         u"abcdefghij\r\n"_s + blanks(3) + u" xyz"_s},
        {"short paragraph kept, not trimmed", u"  ab  "_s, 10, Ravnenie::Justify, u"  ab  "_s},
        {"last piece keeps its trailing blanks",
         u"aaaa bbbb cccc     "_s,
         9,
         Ravnenie::Justify,
         u"aaaa bbbb\r\ncccc     "_s},
        {"only blanks left after a cut", letters(10) + blanks(5), 10, Ravnenie::Right, letters(10)},
        {"empty, left", QString(), 78, Ravnenie::Left, QString()},
        {"empty, justified", QString(), 78, Ravnenie::Justify, QString()},
        {"empty, centred", QString(), 78, Ravnenie::Center, blanks(39)},
        {"empty, right", QString(), 78, Ravnenie::Right, blanks(78)},
        {"left: runs of blanks become one", u"  a   b  "_s, 20, Ravnenie::Left, u"a b "_s},
        {"centre 5 of 78: 36.5 -> 36", letters(5), 78, Ravnenie::Center, blanks(36) + letters(5)},
        {"centre 7 of 78: 35.5 -> 36", letters(7), 78, Ravnenie::Center, blanks(36) + letters(7)},
        {"centre 6 of 78: 36", letters(6), 78, Ravnenie::Center, blanks(36) + letters(6)},
        {"centre full width untouched", letters(10), 10, Ravnenie::Center, letters(10)},
        {"right", u"ab"_s, 5, Ravnenie::Right, u"   ab"_s},
        {"short paragraph never justified", u"a b c"_s, 20, Ravnenie::Justify, u"a b c"_s},
        {"negative width leaves it", u"a b c d e"_s, -5, Ravnenie::Center, u"a b c d e"_s},
        {"zero width leaves it", u"a b c d e"_s, 0, Ravnenie::Right, u"a b c d e"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Perenos(c.text, c.width, c.alignment), c.expected) << c.name;
}

TEST(Perenos, NoPieceIsLongerThanTheWidth)
{
    QString text;
    // Since 7 and 23 share no factor, word lengths run through 1 to 23. Each width below 23
    // therefore meets words it has to cut, with gaps of one to three blanks between them.
    for (int i = 0; i < 300; ++i)
        text += letters(1 + (i * 7) % 23) + blanks(1 + i % 3);
    for (const int width : {1, 2, 5, 10, 20, 78}) {
        for (const Ravnenie alignment :
             {Ravnenie::Left, Ravnenie::Center, Ravnenie::Right, Ravnenie::Justify}) {
            // The text holds no CR LF of its own, so splitting on it gives back exactly the
            // pieces.
            const QStringList pieces = Perenos(text, width, alignment).split(u"\r\n"_s);
            for (const QString &piece : pieces)
                ASSERT_LE(piece.size(), width) << width << " " << int(alignment);
            // Wrapping only moves blanks: the letters stay in their order.
            ASSERT_EQ(pieces.join(QString()).remove(u' '), QString(text).remove(u' '));
        }
    }
}

TEST(Justify, WidensAllButTheLastPieceInTwoPasses)
{
    // 15 characters with four single blanks, W = 20: the first pass doubles all
    // four (19), the second widens the first gap once more (20).
    QStringList pieces = {u"ab cd ef gh ijk"_s, u"last one"_s};
    EXPECT_EQ(Justify(pieces, 20), u"ab   cd  ef  gh  ijk\r\nlast one"_s);
    // Justify also leaves the widened piece in the caller's list, besides returning the joined
    // text.
    EXPECT_EQ(pieces.first().size(), 20);

    struct Case
    {
        QString piece;
        int width;
        QString expected;
    } cases[] = {
        {u"a b c"_s, 20, u"a b c"_s},              // not longer than W / 2
        {u"abcd efghi"_s, 20, u"abcd efghi"_s},    // exactly W / 2
        {u"abcde fghi"_s, 19, u"abcde    fghi"_s}, // W / 2 is 9.5; both passes
        {u"a b c d e f"_s, 12, u"a  b c d e f"_s}, // fewer missing than blanks
        {u"abcdefghijk"_s, 12, u"abcdefghijk"_s},  // no blank at all
        {u"abcdefghij"_s, 10, u"abcdefghij"_s},    // already W long
    };
    for (const Case &c : cases) {
        // The extra "x" takes the place of the last piece, which is not widened; alone, the piece
        // under test would stay as it is.
        QStringList two = {c.piece, u"x"_s};
        EXPECT_EQ(Justify(two, c.width), c.expected + u"\r\nx"_s) << c.piece.toStdString();
    }
}

// The whole answer must be a finite number, with point or comma. Values beyond the 16-bit range
// are held at its ends, 40000 becoming 32767, whereas "inf" gives no width at all. Empty or
// unreadable answers give nullopt, which stays distinct from a typed 0.
TEST(WidthFromAnswer, ReadsNumbersRoundsHalfToEvenAndHoldsTheRange)
{
    struct Case
    {
        QString answer;
        std::optional<int> width;
    } cases[] = {
        {u"78"_s, 78},
        {u" 40 "_s, 40},
        {u"0"_s, 0},
        {u"-5"_s, -5},
        {u"10.5"_s, 10},
        {u"11.5"_s, 12},
        {u"11,5"_s, 12},
        {u"-2.5"_s, -2},
        {u"1e2"_s, 100},
        {u"40000"_s, 32767},
        {u"-99999999"_s, -32768},
        {QString(), std::nullopt},
        {u"abc"_s, std::nullopt},
        {u"12abc"_s, std::nullopt},
        {u"inf"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(widthFromAnswer(c.answer), c.width) << c.answer.toStdString();
}
