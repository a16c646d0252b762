#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <optional>

// `IFID.iFiction`: the bibliographic record of a game by the Treaty of Babel,
// which interactive-fiction archives read: its IFID and format, title, author,
// language, date of first publication, genre and description, and which program
// made the record and when. Reading and writing back keeps every element and
// attribute this program does not know. Widget-free.
class IFiction
{
public:
    static inline const QString FileName = QStringLiteral("IFID.iFiction");
    static inline const QString Namespace
        = QStringLiteral("http://babel.ifarchive.org/protocol/iFiction/");
    // What a URQ game's record names as its format.
    static inline const QString UrqFormat = QStringLiteral("urqw");

    // A new record: format "urqw", nothing else filled in.
    IFiction();

    // A record is a few kilobytes and five elements deep; a file far larger or
    // deeper is not one (and would take the XML tree quadratic time to build).
    static constexpr qint64 MaxBytes = 1024 * 1024;
    static constexpr int MaxDepth = 64;

    // The record these bytes hold; nothing, with `error` saying why in one
    // line, when they are not one: not XML, larger than MaxBytes, elements
    // nested deeper than MaxDepth, or no `ifindex` with a `story`.
    static std::optional<IFiction> parse(const QByteArray &bytes, QString *error = nullptr);

    QString ifid() const { return text({"identification", "ifid"}); }
    void setIfid(const QString &ifid) { setText({"identification", "ifid"}, ifid); }
    QString format() const { return text({"identification", "format"}); }
    void setFormat(const QString &format) { setText({"identification", "format"}, format); }
    QString title() const { return text({"bibliographic", "title"}); }
    void setTitle(const QString &value) { setText({"bibliographic", "title"}, value); }
    QString author() const { return text({"bibliographic", "author"}); }
    void setAuthor(const QString &value) { setText({"bibliographic", "author"}, value); }
    QString language() const { return text({"bibliographic", "language"}); }
    void setLanguage(const QString &value) { setText({"bibliographic", "language"}, value); }
    // "2024" or "2024-05-01".
    QString firstPublished() const { return text({"bibliographic", "firstpublished"}); }
    void setFirstPublished(const QString &value)
    {
        setText({"bibliographic", "firstpublished"}, value);
    }
    QString genre() const { return text({"bibliographic", "genre"}); }
    void setGenre(const QString &value) { setText({"bibliographic", "genre"}, value); }
    // Paragraphs are separated by "\n" here and by <br/> in the file.
    QString description() const;
    void setDescription(const QString &value);
    QString generator() const { return text({"colophon", "generator"}); }
    QString originated() const { return text({"colophon", "originated"}); }
    // The program that writes the record and the day it does ("2026-12-15").
    void setColophon(const QString &generator, const QString &originated);

    // The record as UTF-8 XML.
    QByteArray toXml() const;

private:
    struct Path
    {
        const char *section;
        const char *field;
    };
    QDomElement story() const;
    QDomElement child(const QDomElement &parent, const QString &name) const;
    QDomElement ensureChild(QDomElement parent, const QString &name);
    QString text(Path path) const;
    void setText(Path path, const QString &value);

    QDomDocument m_document;
};
