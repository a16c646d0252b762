#include "insert/LinkWriter.h"

#include "core/EditorBuffer.h"
#include "insert/EditorAppend.h"
#include "insert/InsertionHost.h"

QString LinkWriter::command(const Link &link)
{
    return QStringLiteral("btn ") + link.name + QStringLiteral(", ") + link.caption;
}

QString LinkWriter::labelLine(const QString &name)
{
    return QLatin1Char(':') + name;
}

void LinkWriter::write(EditorBuffer &buffer, InsertionHost &host, const Link &link)
{
    buffer.setSelText(command(link));
    if (!link.create)
        return;
    buffer.setEnabled(false);
    const int caret = buffer.selStart();
    const QString label = labelLine(link.name);
    if (buffer.find(label + QLatin1Char('\r'), 0, buffer.length(), EditorBuffer::NoHighlight) < 0) {
        appendToEnd(buffer, QStringLiteral("\r\n") + label + QStringLiteral("\r\n") + link.body);
        host.refreshLabelPanel();
        buffer.setSelStart(caret);
    }
    buffer.setEnabled(true);
}
