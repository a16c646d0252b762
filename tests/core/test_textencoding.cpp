// Which encoding a file's bytes are read in, and the way back to the same bytes.
#include "PrintQString.h"
#include "core/Cp1251.h"
#include "core/TextEncoding.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// GoogleTest finds this overload by argument-dependent lookup, so a failed EXPECT_EQ shows the
// encoding's name and not a dump of the object's bytes.
static void PrintTo(const TextEncoding &encoding, std::ostream *os)
{
    *os << encoding.name().toStdString();
}

namespace {
// The encoder is built without the flag that writes a byte-order mark, so callers that want one
// prepend it themselves.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    // encode() returns a lazy object that refers to the encoder; the QByteArray return type forces
    // the conversion while the encoder is still alive.
    return encoder.encode(text);
}
} // namespace

TEST(TextEncoding, DetectsTheEncodingAndDecodesWithoutTheByteOrderMark)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        TextEncoding encoding;
        QString text;
    };
    // In Windows-1251 the Cyrillic here begins with CF F0. CF opens a two-byte UTF-8 sequence but
    // F0 cannot continue it, so those bytes are no UTF-8 and detection has to fall back.
    const QString hello = u"pln Привет\r\n:конец"_s;
    // A default TextEncoding is plain Windows-1251, and it is also the answer for ASCII and for
    // empty input. One malformed sequence is enough to rule out UTF-8: in "a\xD0 b" the lead byte
    // D0 is followed by a space, so the whole file is read as Windows-1251 and D0 becomes "Р".
    // Overlong forms and encoded surrogates count as malformed too.
    const Case cases[] = {
        {"UTF-8 with a byte-order mark before a command",
         "\xEF\xBB\xBF" + hello.toUtf8(),
         TextEncoding(TextEncoding::Utf8, true),
         hello},
        {"a byte-order mark before ASCII only",
         "\xEF\xBB\xBF:start",
         TextEncoding(TextEncoding::Utf8, true),
         u":start"_s},
        {"nothing but a byte-order mark",
         "\xEF\xBB\xBF",
         TextEncoding(TextEncoding::Utf8, true),
         {}},
        {"valid UTF-8 with Cyrillic", hello.toUtf8(), TextEncoding(TextEncoding::Utf8), hello},
        {"valid UTF-8 with an emoji",
         "p \xF0\x9F\x98\x80",
         TextEncoding(TextEncoding::Utf8),
         u"p 😀"_s},
        {"ASCII only", ":start\r\npln hi", TextEncoding(), u":start\r\npln hi"_s},
        {"Windows-1251 Cyrillic, invalid as UTF-8", Cp1251::encode(hello), TextEncoding(), hello},
        {"the only non-ASCII byte a lone 0xD0 at the end", "pln \xD0", TextEncoding(), u"pln Р"_s},
        {"the only non-ASCII byte a lone 0xD0 inside", "a\xD0 b", TextEncoding(), u"aР b"_s},
        {"an overlong UTF-8 form", "x\xC0\xAF", TextEncoding(), u"xАЇ"_s},
        {"a surrogate written as UTF-8", "x\xED\xA0\x80", TextEncoding(), u"xн\u00A0Ђ"_s},
        {"UTF-16 LE with its mark",
         "\xFF\xFE" + utf16(hello, QStringConverter::Utf16LE),
         TextEncoding(TextEncoding::Utf16LE),
         hello},
        {"UTF-16 BE with its mark",
         "\xFE\xFF" + utf16(hello, QStringConverter::Utf16BE),
         TextEncoding(TextEncoding::Utf16BE),
         hello},
        {"UTF-16 without a mark", "p\0l\0n\0"_ba, TextEncoding(), u"p\0l\0n\0"_s},
        {"an empty file", QByteArray(), TextEncoding(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TextEncoding detected = TextEncoding::detect(c.bytes);
        EXPECT_EQ(detected, c.encoding);
        // The decoded text carries no mark, so the detected encoding has to remember it for
        // encode() to give back the same bytes.
        const QString text = detected.decode(c.bytes);
        EXPECT_EQ(text, c.text);
        // Written back in the same encoding, the file is the same file.
        EXPECT_EQ(detected.encode(text), c.bytes);
    }
}

TEST(TextEncoding, EveryByteValueStaysWindows1251AndComesBackWhole)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    // In the first array 0x80 follows 0x7F and continues nothing. The second starts like a
    // byte-order mark, but EF BB is followed by 80 and not BF; those three bytes are a valid
    // sequence, and only the stray 0x81 after them rules out UTF-8. Both arrays include 0x98,
    // which Windows-1251 leaves unassigned and which still has to come back.
    for (const QByteArray &bytes : {all, QByteArray("\xEF\xBB") + all.mid(0x80)}) {
        const TextEncoding detected = TextEncoding::detect(bytes);
        EXPECT_EQ(detected, TextEncoding());
        EXPECT_EQ(detected.encode(detected.decode(bytes)), bytes);
    }
}

TEST(TextEncoding, AnEncodingNamedByTheUserReadsEveryFile)
{
    // Windows-1251 shows a byte-order mark as the three letters it is there.
    EXPECT_EQ(TextEncoding(TextEncoding::Cp1251).decode("\xEF\xBB\xBF:start"), u"п»ї:start"_s);
    // The mark is dropped although this encoding was made without one: the flag does not decide
    // how decode() treats a mark.
    EXPECT_EQ(TextEncoding(TextEncoding::Utf8).decode("\xEF\xBB\xBF" + u":старт"_s.toUtf8()),
              u":старт"_s);
    // Bytes that are no UTF-8 come out as replacement characters, one per fault.
    EXPECT_EQ(TextEncoding(TextEncoding::Utf8).decode("a\xE0\xEB"), u"a\uFFFD\uFFFD"_s);
    // A second mark is a character of the text (a zero-width no-break space).
    EXPECT_EQ(TextEncoding(TextEncoding::Utf16LE)
                  .decode("\xFF\xFE\xFF\xFE"
                          "a\0"_ba),
              u"\uFEFFa"_s);
}

TEST(TextEncoding, WritesTheMarkOnlyWhereItBelongsAndNamesWhatCannotBeWritten)
{
    struct Case
    {
        TextEncoding encoding;
        QString name;
        QByteArray bytes;
        QStringList unmappable;
    };
    // Three cases in one string: a letter Windows-1251 has, a character stored as two UTF-16 units
    // (D83D DE00), and a lone high surrogate. Windows-1251 gives A8 and then one "?" for each of
    // the other two, so the pair counts as a single character.
    const QString text = u"Ё😀\xD800"_s;
    const Case cases[] = {
        {TextEncoding(), u"Windows-1251"_s, "\xA8??", {u"😀"_s, u"\xD800"_s}},
        {TextEncoding(TextEncoding::Utf8), u"UTF-8"_s, text.toUtf8(), {u"\xD800"_s}},
        {TextEncoding(TextEncoding::Utf8, true),
         u"UTF-8 с BOM"_s,
         "\xEF\xBB\xBF" + text.toUtf8(),
         {u"\xD800"_s}},
        // UTF-16 always starts with its mark.
        {TextEncoding(TextEncoding::Utf16LE, false),
         u"UTF-16 LE"_s,
         "\xFF\xFE\x01\x04\x3D\xD8\x00\xDE\x00\xD8"_ba,
         {}},
        {TextEncoding(TextEncoding::Utf16BE),
         u"UTF-16 BE"_s,
         "\xFE\xFF\x04\x01\xD8\x3D\xDE\x00\xD8\x00"_ba,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(c.encoding.name(), c.name);
        EXPECT_EQ(c.encoding.encode(text), c.bytes);
        EXPECT_EQ(c.encoding.unmappable(text), c.unmappable);
    }
    // Windows-1251 has no byte-order mark.
    EXPECT_FALSE(TextEncoding(TextEncoding::Cp1251, true).hasBom());
}

TEST(TextEncoding, SampleShowsTwentyCharactersAtMost)
{
    QStringList many;
    // The characters run from U+4E00 to U+4E14. The twentieth is U+4E13, the last one shown before
    // the dots; the twenty-first must not appear.
    for (int i = 0; i < 21; ++i)
        many.append(QString(QChar(0x4E00 + i)));
    EXPECT_EQ(TextEncoding::sample({u"😀"_s, u"中"_s}), u"😀 中"_s);
    const QString shown = TextEncoding::sample(many);
    EXPECT_TRUE(shown.endsWith(u"\u4E13 ..."_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0x4E14)));
}
