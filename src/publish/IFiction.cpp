#include "publish/IFiction.h"

#include "core/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A record is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxRecordBytes = 4 * 1024 * 1024;

QString nameOf(const QDomElement &element)
{
    return element.localName().isEmpty() ? element.tagName() : element.localName();
}

} // namespace

IFiction::IFiction()
{
    m_document.appendChild(m_document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = m_document.createElementNS(Namespace, QStringLiteral("ifindex"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    m_document.appendChild(root);
    QDomElement storyElement = ensureChild(root, QStringLiteral("story"));
    // The sections in the order the treaty lists them.
    for (const char *section : {"identification", "bibliographic", "colophon"})
        ensureChild(storyElement, QString::fromLatin1(section));
    setIfid(QString());
    setText({"identification", "format"}, UrqFormat);
}

std::optional<IFiction> IFiction::read(const QString &folder, QString *error)
{
    if (error)
        error->clear();
    const QString path = QDir(folder).filePath(FileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (info.isFile() && info.size() <= kMaxRecordBytes)
        bytes = readWholeFile(path);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("файл не читается");
        return std::nullopt;
    }
    return parse(*bytes, error);
}

std::optional<IFiction> IFiction::parse(const QByteArray &bytes, QString *error)
{
    IFiction record;
    QString message;
    int line = 0;
    int column = 0;
    if (!record.m_document.setContent(bytes, true, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("не XML (%1, строка %2, столбец %3)")
                         .arg(message)
                         .arg(line)
                         .arg(column);
        return std::nullopt;
    }
    const QDomElement root = record.m_document.documentElement();
    if (nameOf(root) != QLatin1String("ifindex") || root.namespaceURI() != Namespace
        || record.story().isNull()) {
        if (error)
            *error = QStringLiteral("не запись iFiction (ожидается ifindex с story в "
                                    "пространстве имён %1)")
                         .arg(Namespace);
        return std::nullopt;
    }
    return record;
}

QDomElement IFiction::story() const
{
    return child(m_document.documentElement(), QStringLiteral("story"));
}

QDomElement IFiction::child(const QDomElement &parent, const QString &name) const
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (nameOf(e) == name)
            return e;
    }
    return QDomElement();
}

QDomElement IFiction::ensureChild(QDomElement parent, const QString &name)
{
    QDomElement found = child(parent, name);
    if (!found.isNull())
        return found;
    QDomElement made = m_document.createElementNS(Namespace, name);
    parent.appendChild(made);
    return made;
}

QString IFiction::text(Path path) const
{
    const QDomElement section = child(story(), QString::fromLatin1(path.section));
    return child(section, QString::fromLatin1(path.field)).text().trimmed();
}

void IFiction::setText(Path path, const QString &value)
{
    QDomElement section = ensureChild(story(), QString::fromLatin1(path.section));
    QDomElement field = ensureChild(section, QString::fromLatin1(path.field));
    while (field.hasChildNodes())
        field.removeChild(field.firstChild());
    if (!value.isEmpty())
        field.appendChild(m_document.createTextNode(value));
}

QString IFiction::description() const
{
    const QDomElement section = child(story(), QStringLiteral("bibliographic"));
    const QDomElement field = child(section, QStringLiteral("description"));
    QString out;
    for (QDomNode n = field.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && nameOf(n.toElement()) == QLatin1String("br"))
            out += u'\n';
        else
            out += n.isElement() ? n.toElement().text() : n.nodeValue();
    }
    return out.trimmed();
}

void IFiction::setDescription(const QString &value)
{
    setText({"bibliographic", "description"}, QString());
    QDomElement section = ensureChild(story(), QStringLiteral("bibliographic"));
    QDomElement field = ensureChild(section, QStringLiteral("description"));
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList paragraphs = text.trimmed().split(u'\n');
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            field.appendChild(m_document.createElementNS(Namespace, QStringLiteral("br")));
        if (!paragraphs[i].isEmpty())
            field.appendChild(m_document.createTextNode(paragraphs[i]));
    }
}

void IFiction::setColophon(const QString &generator, const QString &originated)
{
    setText({"colophon", "generator"}, generator);
    setText({"colophon", "originated"}, originated);
}

QByteArray IFiction::toXml() const
{
    QByteArray xml = m_document.toByteArray(2);
    // The declaration says UTF-8 even when the record read had none.
    if (!xml.startsWith("<?xml"))
        xml.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    return xml;
}

bool IFiction::write(const QString &folder) const
{
    return writeWholeFile(QDir(folder).filePath(FileName), toXml());
}
