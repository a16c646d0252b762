#include "RuleCases.h"

#include <QFile>

QStringList RuleCase::choices() const
{
    QStringList tokens;
    for (const QString &line : transcript) {
        if (line.startsWith(QLatin1String("CHOOSE ")))
            tokens.append(line.mid(7));
    }
    return tokens;
}

QStringList RuleCase::inputs() const
{
    QStringList answers;
    for (const QString &line : transcript) {
        if (line.startsWith(QLatin1String("INPUT ")))
            answers.append(line.section(u' ', 2));
    }
    return answers;
}

bool RuleCase::listsUses() const
{
    for (const QString &line : transcript) {
        if (line.startsWith(QLatin1String("USES ")))
            return true;
    }
    return false;
}

QList<RuleCase> RuleCase::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QList<RuleCase> cases;
    enum class Part { None, Options, Quest, Transcript } part = Part::None;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("== "))) {
            cases.append(RuleCase{});
            cases.last().name = line.mid(3);
            part = Part::Options;
        } else if (cases.isEmpty()) {
            continue;
        } else if (line == QLatin1String("-- quest")) {
            part = Part::Quest;
        } else if (line == QLatin1String("-- transcript")) {
            part = Part::Transcript;
        } else if (part == Part::Options) {
            const QString value = line.section(u':', 1).trimmed();
            if (line.startsWith(QLatin1String("max-lines:")))
                cases.last().maxLines = value.toLongLong();
            else if (line.startsWith(QLatin1String("seed:")))
                cases.last().seed = value.toLongLong();
            else if (line.startsWith(QLatin1String("key:")))
                cases.last().key = value.toInt();
            else if (line.startsWith(QLatin1String("max-waits:")))
                cases.last().maxWaits = value.toInt();
            else if (line.startsWith(QLatin1String("mode:")))
                cases.last().mode = value;
        } else if (part == Part::Quest) {
            cases.last().quest += line + u'\n';
        } else if (part == Part::Transcript) {
            if (line.isEmpty())
                part = Part::None;
            else
                cases.last().transcript.append(line);
        }
    }
    return cases;
}
