#include "analysis/BriefInfo.h"

#include "core/Text.h"

#include <QStringList>

namespace BriefInfo {

namespace {

constexpr QStringView kCrLf = u"\r\n";
constexpr QStringView kEndLine = u"\r\nend";

// Each run of CR LF pairs becomes one CR LF, in one pass.
QString collapseLineBreaks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.sliced(i).startsWith(kCrLf)) {
            out.append(kCrLf);
            i += 2;
            while (text.sliced(i).startsWith(kCrLf))
                i += 2;
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out;
}

// Every occurrence of `what`, ignoring case, taken out in one left-to-right pass.
QString removeAllNoCase(QStringView text, QStringView what)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (int at = findNoCase(text, what); at >= 0; at = findNoCase(text, what, int(from))) {
        out.append(text.sliced(from, at - from));
        from = at + what.size();
    }
    out.append(text.sliced(from));
    return out;
}

} // namespace

QString findLabels(QStringView info, QStringView StartText, QStringView EndText)
{
    const int start = findNoCase(info, StartText);
    if (start < 0)
        return QString();
    const int end = findNoCase(info, EndText, start);
    if (end < 0)
        return QString();
    return collapseLineBreaks(info.sliced(start, end + EndText.size() - start));
}

QString ClearInfo(QStringView info, QStringView StartText)
{
    if (!containsNoCase(info, StartText))
        return info.toString();
    // A removed line goes with the line break before it; the first line has
    // none, so the break behind it stays.
    const QStringList lines = splitCrLf(info);
    QString out;
    out.reserve(info.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (startsWithNoCase(trimSpaces(line), StartText))
            continue;
        if (i > 0)
            out.append(kCrLf);
        out.append(line);
    }
    return out;
}

QString findLinks(QStringView text, QStringView StartLink)
{
    return followFirstGoto(findLabels(text, StartLink, kEndLine), text);
}

QString followFirstGoto(const QString &first, QStringView text)
{
    if (first.isEmpty())
        return QString();
    const int jump = findNoCase(first, u"goto");
    if (jump < 0)
        return first;
    // The target runs from behind "goto" and one separator to the end of its line.
    const qsizetype nameStart = jump + 5;
    const qsizetype lineEnd = first.indexOf(kCrLf, jump + 4);
    if (lineEnd < 0 || nameStart >= lineEnd)
        return first;
    const QString name = first.mid(nameStart, lineEnd - nameStart);
    const QString target = findLabels(text, QStringLiteral(":") + name, kEndLine);
    if (target.isEmpty())
        return QString();
    return ClearInfo(first, u"goto") + target;
}

QString brief(QStringView quest)
{
    static const QStringView keywords[] = {u":",
                                           u"end",
                                           u"invkill",
                                           u"perkill",
                                           u"btn",
                                           u"if",
                                           u"save",
                                           u"proc",
                                           u"inv+",
                                           u"inv-",
                                           u";",
                                           u"cls",
                                           u"goto"};
    // The quest is read as if a line break stood before it: a label on the first
    // line opens the first location, with that line break in front.
    QString first;
    if (quest.startsWith(u':')) {
        first = findLabels(quest, u":", kEndLine);
        if (!first.isEmpty())
            first.prepend(kCrLf);
    } else {
        first = findLabels(quest, u"\r\n:", kEndLine);
    }
    // A target ":" + name holds no line break, so it is found in the quest as in
    // the text with the line break in front.
    QString info = followFirstGoto(first, quest);
    for (const QStringView keyword : keywords)
        info = ClearInfo(info, keyword);
    info = removeAllNoCase(removeAllNoCase(info, u"pln"), u"p ");
    if (info.isEmpty() || info == kCrLf)
        return QStringLiteral("Информация не обнаружена");
    return info;
}

} // namespace BriefInfo
