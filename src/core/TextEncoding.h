#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

// How the bytes of a quest or template file stand for its characters:
// Windows-1251 (the tradition and the default), UTF-8, or UTF-16 behind its
// byte-order mark. A file read in one is written back in the same, with its
// byte-order mark when it had one.
class TextEncoding
{
public:
    enum Kind { Cp1251, Utf8, Utf16LE, Utf16BE };

    // Windows-1251.
    constexpr TextEncoding() = default;
    constexpr TextEncoding(Kind kind, bool bom = false)
        : m_kind(kind)
        , m_bom(kind == Utf16LE || kind == Utf16BE || (kind == Utf8 && bom))
    {}

    constexpr Kind kind() const { return m_kind; }
    // Whether encode() starts with a byte-order mark (always so for UTF-16).
    constexpr bool hasBom() const { return m_bom; }

    // "Windows-1251", "UTF-8", "UTF-8 с BOM", "UTF-16 LE", "UTF-16 BE".
    QString name() const;
    // The encoding whose name() is `name`; Windows-1251 for any other text.
    static TextEncoding fromName(QStringView name);

    // How a file's bytes are to be read: a UTF-8 or UTF-16 byte-order mark
    // says so; otherwise valid UTF-8 holding at least one non-ASCII byte is
    // UTF-8; anything else is Windows-1251.
    static TextEncoding detect(QByteArrayView bytes);

    // The text of `bytes`. A byte-order mark of this encoding is dropped
    // whether or not hasBom(); malformed UTF-8 or UTF-16 becomes U+FFFD.
    // Windows-1251 takes every byte as one character, a byte-order mark too.
    QString decode(QByteArrayView bytes) const;
    // The bytes of `text`, after the byte-order mark when hasBom(). A character
    // this encoding cannot hold becomes '?' (see unmappable()).
    QByteArray encode(QStringView text) const;
    // The distinct characters encode() cannot write as they are, in order of
    // first occurrence: what Windows-1251 lacks, and lone surrogates for UTF-8.
    QStringList unmappable(QStringView text) const;

    // `characters` for a message: the first twenty, separated by blanks, and
    // " ..." when there are more.
    static QString sample(const QStringList &characters);

    friend constexpr bool operator==(TextEncoding a, TextEncoding b)
    {
        return a.m_kind == b.m_kind && a.m_bom == b.m_bom;
    }
    friend constexpr bool operator!=(TextEncoding a, TextEncoding b) { return !(a == b); }

private:
    Kind m_kind = Cp1251;
    bool m_bom = false;
};

Q_DECLARE_METATYPE(TextEncoding)
