#include "editing/QuestCompletion.h"

#include "panels/InventoryScan.h"
#include "panels/LabelScan.h"
#include "urq/UrqSyntax.h"
#include "urq/UrqText.h"

#include <QSet>

#include <algorithm>

namespace QuestCompletion {
namespace {

// The command the caret stands in: behind the last `&` outside `[[...]]`, or
// the branch of an `if` behind its last ` then ` or ` else `.
QStringView currentCommand(QStringView line, qsizetype *offset)
{
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (line[i] == u'[' && i + 1 < n && line[i + 1] == u'[') {
            const qsizetype close = line.indexOf(QLatin1String("]]"), i + 2);
            if (close < 0)
                break;
            i = close + 2;
            continue;
        }
        if (line[i] == u'&')
            start = i + 1;
        ++i;
    }
    for (const QLatin1String word : {QLatin1String(" then "), QLatin1String(" else ")}) {
        const qsizetype at = line.lastIndexOf(word);
        if (at >= 0 && at + word.size() > start)
            start = at + word.size();
    }
    QStringView command = line.mid(start);
    const QStringView trimmed = UrqText::trimmedStart(command);
    *offset = start + (command.size() - trimmed.size());
    return trimmed;
}

Context make(Kind kind, QStringView line, QStringView name)
{
    const QStringView typed = UrqText::trimmedStart(name);
    return {kind, int(typed.data() - line.data()), typed.toString()};
}

bool startsWithWord(QStringView command, QLatin1String word)
{
    return command.size() > word.size() && command.startsWith(word, Qt::CaseInsensitive)
           && command[word.size()] == u' ';
}

} // namespace

Context contextAt(QStringView line)
{
    // Nothing to complete in a comment.
    if (line.contains(u';') || line.contains(QLatin1String("/*")))
        return {};
    // A link being written: its target after the bar.
    const qsizetype open = line.lastIndexOf(QLatin1String("[["));
    if (open >= 0 && line.indexOf(QLatin1String("]]"), open) < 0) {
        const qsizetype bar = line.lastIndexOf(u'|');
        if (bar > open + 2)
            return make(Kind::Label, line, line.mid(bar + 1));
        return {};
    }
    qsizetype offset = 0;
    const QStringView command = currentCommand(line, &offset);
    for (const char *word : {"goto", "proc", "btn"}) {
        const QLatin1String w(word);
        if (!startsWithWord(command, w))
            continue;
        const QStringView name = command.mid(w.size() + 1);
        // A button's caption follows the first comma.
        if (name.contains(u','))
            return {};
        return make(Kind::Label, line, name);
    }
    const bool take = startsWithWord(command, QLatin1String("inv-"));
    if (take || startsWithWord(command, QLatin1String("inv+"))) {
        const QStringView argument = command.mid(5);
        const qsizetype comma = argument.indexOf(u',');
        if (comma >= 0 && argument.indexOf(u',', comma + 1) < 0)
            return make(Kind::Item, line, argument.mid(comma + 1));
        if (take && comma < 0)
            return make(Kind::Item, line, argument);
        return {};
    }
    if (startsWithWord(command, QLatin1String("if"))
        && !command.contains(QLatin1String(" then "))) {
        // The name being typed: behind the last blank or operator sign.
        qsizetype from = command.size();
        while (from > 3) {
            const QChar c = command[from - 1];
            if (c == u' ' || QStringView(u"=<>!()+-*/&|\"'").contains(c))
                break;
            --from;
        }
        QStringView name = command.mid(from);
        if (name.startsWith(QLatin1String("inv_"), Qt::CaseInsensitive))
            name = name.mid(4);
        if (name.isEmpty())
            return {};
        return make(Kind::Item, line, name);
    }
    return {};
}

QStringList labelNames(QStringView text)
{
    QStringList names;
    QSet<QString> seen;
    for (const QString &entry : labelEntries(text)) {
        QStringView name = QStringView(entry).mid(1);
        const qsizetype semi = name.indexOf(u';');
        if (semi >= 0)
            name = name.left(semi);
        name = UrqText::trimmed(name);
        if (name.isEmpty())
            continue;
        QString key = UrqText::key(name);
        if (seen.contains(key))
            continue;
        seen.insert(std::move(key));
        names.append(name.toString());
    }
    return names;
}

QStringList itemNames(QStringView text)
{
    return inventoryItems(text);
}

void sortForLookup(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

QStringList matching(const QStringList &names, QStringView prefix)
{
    QStringList out;
    for (const QString &name : names) {
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            out.append(name);
    }
    return out;
}

} // namespace QuestCompletion
