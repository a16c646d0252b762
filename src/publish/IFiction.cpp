#include "publish/IFiction.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The line where elements first nest deeper than `maxDepth`; 0 when they
// never do (or the bytes stop being XML before that: the tree's parser says
// so then). One pass of the streaming reader, which takes linear time at any
// depth.
int lineTooDeep(const QByteArray &bytes, int maxDepth)
{
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return int(xml.lineNumber());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return 0;
}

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
    setText({"identification", "format"}, UrqFormat);
}

std::optional<IFiction> IFiction::parse(const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.size() > MaxBytes)
        return fail(QStringLiteral("слишком велик (больше %1 КБ)").arg(MaxBytes / 1024));
    if (const int line = lineTooDeep(bytes, MaxDepth); line > 0)
        return fail(QStringLiteral("элементы вложены глубже %1 уровней (строка %2)")
                        .arg(MaxDepth)
                        .arg(line));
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
    // A field left empty is left out.
    if (value.isEmpty()) {
        QDomElement section = child(story(), QString::fromLatin1(path.section));
        QDomElement field = child(section, QString::fromLatin1(path.field));
        if (!field.isNull())
            section.removeChild(field);
        return;
    }
    QDomElement section = ensureChild(story(), QString::fromLatin1(path.section));
    const QString name = QString::fromLatin1(path.field);
    QDomElement field = child(section, name);
    if (field.isNull()) {
        // The IFID leads its section; other fields follow in the order set.
        field = m_document.createElementNS(Namespace, name);
        if (name == QLatin1String("ifid"))
            section.insertBefore(field, QDomNode());
        else
            section.appendChild(field);
    }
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
    if (value.trimmed().isEmpty())
        return;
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

namespace {

// Writes an element and what it holds; the record's namespace is the default
// one, declared once at the root, and any other gets a prefix of its own.
void writeElement(QXmlStreamWriter &xml, const QDomElement &element)
{
    const QString ns = element.namespaceURI();
    if (ns.isEmpty())
        xml.writeStartElement(element.tagName());
    else
        xml.writeStartElement(ns, nameOf(element));
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.namespaceURI().isEmpty())
            xml.writeAttribute(attribute.localName().isEmpty() ? attribute.name()
                                                               : attribute.localName(),
                               attribute.value());
        else
            xml.writeAttribute(attribute.namespaceURI(), attribute.localName(), attribute.value());
    }
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            writeElement(xml, n.toElement());
        else if (n.isCDATASection())
            xml.writeCDATA(n.nodeValue());
        else if (n.isText())
            xml.writeCharacters(n.nodeValue());
        else if (n.isComment())
            xml.writeComment(n.nodeValue());
    }
    xml.writeEndElement();
}

} // namespace

QByteArray IFiction::toXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(Namespace);
    writeElement(xml, m_document.documentElement());
    xml.writeEndDocument();
    return bytes;
}
