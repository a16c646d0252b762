#include "player/Transcript.h"

#include "urq/UrqText.h"

namespace Transcript {

QString line(const QString &tag, const QString &value)
{
    if (value.isEmpty())
        return tag;
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    v.replace(u'\r', QLatin1String("\\n"));
    v.replace(u'\n', QLatin1String("\\n"));
    return tag + u' ' + v;
}

QString inventoryText(const QList<UrqInventory::Item> &items)
{
    QStringList entries;
    for (const UrqInventory::Item &item : items)
        entries.append(item.name + u'=' + UrqText::displayNumber(item.count));
    return entries.join(QLatin1String(", "));
}

void appendChanges(const UrqReport &report, QStringList &out)
{
    if (report.cls)
        out.append(QStringLiteral("CLS"));
    for (const QString &text : report.textLines)
        out.append(line(QStringLiteral("TEXT"), text));
    for (const UrqSideEffect &effect : report.effects) {
        switch (effect.kind) {
        case UrqSideEffect::Kind::Image:
            out.append(line(QStringLiteral("IMAGE"), effect.argument));
            break;
        case UrqSideEffect::Kind::Music:
            out.append(line(QStringLiteral("MUSIC"), effect.argument));
            break;
        case UrqSideEffect::Kind::MusicLoop:
            out.append(line(QStringLiteral("MUSIC"), effect.argument + QLatin1String(" loop")));
            break;
        case UrqSideEffect::Kind::MusicStop:
            out.append(QStringLiteral("MUSIC stop"));
            break;
        case UrqSideEffect::Kind::Sound:
            out.append(line(QStringLiteral("SOUND"), effect.argument));
            break;
        case UrqSideEffect::Kind::Save:
            out.append(line(QStringLiteral("SAVE"), effect.argument));
            break;
        case UrqSideEffect::Kind::Js:
            out.append(line(QStringLiteral("JS"), effect.argument));
            break;
        case UrqSideEffect::Kind::File:
            out.append(line(QStringLiteral("FILE"), effect.argument));
            break;
        case UrqSideEffect::Kind::FileUrl:
            out.append(line(QStringLiteral("FILE_URL"), effect.argument));
            break;
        }
    }
    for (const UrqNotice &missing : report.missingLabels)
        out.append(line(QStringLiteral("WARN"), QLatin1String("no label ") + missing.name));
    if (report.inventoryChanged)
        out.append(line(QStringLiteral("INV"), inventoryText(report.inventory)));
}

void appendChoices(const UrqReport &report, bool withUses, QStringList &out)
{
    out.append(QStringLiteral("BUTTONS %1").arg(report.buttons.size()));
    for (qsizetype i = 0; i < report.buttons.size(); ++i)
        out.append(line(QStringLiteral("BTN %1").arg(i + 1), report.buttons[i]));
    if (!report.links.isEmpty()) {
        out.append(QStringLiteral("LINKS %1").arg(report.links.size()));
        for (qsizetype i = 0; i < report.links.size(); ++i)
            out.append(line(QStringLiteral("LINK %1").arg(i + 1), report.links[i]));
    }
    if (withUses && !report.uses.isEmpty()) {
        out.append(QStringLiteral("USES %1").arg(report.uses.size()));
        for (qsizetype i = 0; i < report.uses.size(); ++i)
            out.append(line(QStringLiteral("USE %1").arg(i + 1), report.uses[i].caption));
    }
}

} // namespace Transcript
