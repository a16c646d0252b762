// Windows-1251 decoding and encoding.
#include "core/Cp1251.h"

#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

// Checks the Windows-1251 codec from several sides. A round trip over all 256 byte values shows
// that the mapping is one to one, but not that it is the right one; the comparison with the
// system's converter and a table of known characters settle which character a byte stands for. The
// last test takes text that does not fit the code page and holds encode() and unmappable() to the
// same idea of one character.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(Cp1251, EveryByteDecodesToOneDistinctCharacterAndEncodesBack)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);

    const QString decoded = Cp1251::decode(all);
    ASSERT_EQ(decoded.size(), 256);
    // If two bytes shared a character, the set would end up smaller than 256 and encode() could
    // not tell them apart.
    QSet<char16_t> distinct;
    for (QChar c : decoded)
        distinct.insert(c.unicode());
    EXPECT_EQ(distinct.size(), 256);

    EXPECT_EQ(Cp1251::encode(decoded), all);
    EXPECT_TRUE(Cp1251::unmappable(decoded).isEmpty());
}

TEST(Cp1251, AgreesWithTheSystemsConverterOnEveryAssignedByte)
{
    QStringDecoder system("windows-1251", QStringDecoder::Flag::Stateless);
    if (!system.isValid())
        GTEST_SKIP() << "the system has no Windows-1251 converter";
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98) // unassigned: the system may say so, the editor keeps the byte
            continue;
        SCOPED_TRACE(byte);
        const char c = char(byte);
        const QString expected = system.decode(QByteArrayView(&c, 1));
        ASSERT_FALSE(system.hasError());
        EXPECT_EQ(Cp1251::decode(QByteArrayView(&c, 1)), expected);
    }
}

TEST(Cp1251, KnownCharacters)
{
    struct Case
    {
        // Unsigned, because values from 0x80 up would be a narrowing error in the braces below
        // wherever char is signed.
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {
        {0x00, 0x0000}, // NUL survives too
        {0x0D, u'\r'},
        {0x41, u'A'},
        {0x88, u'€'},
        {0x98, 0x0098}, // unassigned in the code page, kept as a control character
        {0xA8, u'Ё'},
        {0xB8, u'ё'},
        {0xB9, u'№'},
        {0xA5, u'Ґ'},
        {0xBF, u'ї'},
        {0xC0, u'А'},
        {0xDF, u'Я'},
        {0xE0, u'а'},
        {0xFF, u'я'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.byte));
        const char byte = char(c.byte);
        const QString decoded = Cp1251::decode(QByteArrayView(&byte, 1));
        // An assertion that stops the test, since at(0) below needs a character to read.
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded.at(0).unicode(), c.unit);
        EXPECT_EQ(Cp1251::encode(QStringView(&c.unit, 1)), QByteArray(&byte, 1));
    }
}

TEST(Cp1251, UnmappableCharactersBecomeQuestionMarksAndAreListedOnce)
{
    struct Case
    {
        QStringView text;
        QByteArray encoded;
        QStringList unmappable;
    };
    // 😀 is two UTF-16 units yet gives one '?'. 中文中 gives three, but 中 is listed once, in order of
    // first appearance. The literal with \xD83D is split because the hex escape would take the
    // following b as another digit.
    const Case cases[] = {
        {u"Ёлка, ёж!", "\xA8\xEB\xEA\xE0, \xB8\xE6!", {}},
        {u"a😀b", "a?b", {u"😀"_s}},
        {u"中文中", "???", {u"中"_s, u"文"_s}},
        {u"😀x😀é", "?x??", {u"😀"_s, u"é"_s}},
        {u"日本😀本日", "?????", {u"日"_s, u"本"_s, u"😀"_s}},
        // lone surrogates are characters of their own, one '?' each
        {u"a\xD83D"
         u"b\xDE00",
         "a?b?",
         {u"\xD83D"_s, u"\xDE00"_s}},
        {u"\xDE00\xD83D", "??", {u"\xDE00"_s, u"\xD83D"_s}},
        {u"", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString());
        EXPECT_EQ(Cp1251::encode(c.text), c.encoded);
        EXPECT_EQ(Cp1251::unmappable(c.text), c.unmappable);
    }
}
