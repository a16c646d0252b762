/*
 * Each function splits the text at CR LF, edits the lines one by one and joins them again, so the
 * number of lines and their ends stay the same.
 */
#include "texttools/LinePrefixes.h"

#include "core/Text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString commentLines(QStringView text)
{
    return addLinePrefix(text, u";");
}

QString uncommentLines(QStringView text)
{
    QStringList lines = splitCrLf(text);
    for (QString &line : lines) {
        const QStringView rest = withoutLeadingSpaces(line);
        // "  ;;a" becomes ";a", while a line without a leading ";" keeps its blanks. This undoes
        // commentLines exactly.
        if (rest.startsWith(u';'))
            line = rest.sliced(1).toString();
    }
    return lines.join(u"\r\n"_s);
}

QString addLinePrefix(QStringView text, QStringView prefix)
{
    QStringList lines = splitCrLf(text);
    for (QString &line : lines)
        line.prepend(prefix);
    return lines.join(u"\r\n"_s);
}

QString removeLinePrefix(QStringView text, QStringView prefix)
{
    QStringList lines = splitCrLf(text);
    for (QString &line : lines) {
        if (line.startsWith(prefix))
            line.remove(0, prefix.size());
    }
    return lines.join(u"\r\n"_s);
}
