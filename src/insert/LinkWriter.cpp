/*
 * Writes a link command over the selection and, if asked, adds the location it points to at the
 * end of the text. The search for an existing label and the new label line share labelLine(), so
 * both agree on its form.
 */
#include "insert/LinkWriter.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"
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

std::optional<TextSpan> LinkWriter::findLabelLine(QStringView text, const QString &name)
{
    // Spaces behind the name are dropped before comparing: "door " is looked for as ":door".
    const std::optional<TextSpan> location = labelLocation(text, trimSpaces(labelLine(name)));
    if (!location)
        return std::nullopt;
    qsizetype lineEnd = text.indexOf(u"\r\n", location->start);
    if (lineEnd < 0)
        lineEnd = text.size();
    return TextSpan{location->start, int(lineEnd - location->start)};
}

void LinkWriter::write(EditorBuffer &buffer, InsertionHost &host, const Link &link)
{
    buffer.setSelText(command(link));
    if (!link.create)
        return;
    buffer.setEnabled(false);
    // Read after the command is written, so it marks the place behind it; appending at the end
    // must not leave the caret there.
    const int caret = buffer.selStart();
    if (!findLabelLine(buffer.text(), link.name)) {
        // The leading line break keeps the label off the text's last line: for "door" this adds CR
        // LF, ":door", CR LF and the body.
        appendToEnd(buffer,
                    QStringLiteral("\r\n") + labelLine(link.name) + QStringLiteral("\r\n")
                        + link.body);
        host.refreshLabelPanel();
        buffer.setSelStart(caret);
    }
    buffer.setEnabled(true);
}
