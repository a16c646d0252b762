#include "analysis/LabelRename.h"

#include "analysis/QuestNavigation.h"
#include "analysis/QuestTargets.h"
#include "urq/QuestOutline.h"
#include "urq/UrqText.h"

#include <algorithm>

namespace LabelRename {
namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Characters that would cut a label name where jumps write it: a command
// chain, a comment, a substitution, a link's parts, a button's caption.
QString nameFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Новое имя метки пусто.");
    for (const QChar c : name) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            return QStringLiteral("Имя метки должно быть одной строкой.");
        if (QStringView(u"&;#$|[],").contains(c))
            return QStringLiteral("В имени метки не может быть знака «%1».").arg(c);
    }
    return QString();
}

// Whole words of `text` equal to `word` (any letter case).
QList<TextSpan> wordsOf(QStringView text, const QString &word)
{
    QList<TextSpan> found;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0)
            return found;
        from = at + 1;
        const qsizetype end = at + word.size();
        if ((at > 0 && isNameCharacter(text[at - 1]))
            || (end < text.size() && isNameCharacter(text[end])))
            continue;
        found.append({int(at), int(word.size())});
    }
}

} // namespace

QString labelAt(QStringView text, int offset, UrqDialect dialect)
{
    const QuestOutline outline(text, dialect);
    const int location = QuestNavigation::labelAt(outline, offset).location;
    return location < 0 ? QString() : outline.locations()[location].written;
}

Plan plan(QStringView text, int offset, const QString &newName, UrqDialect dialect)
{
    Plan plan;
    const QuestOutline outline(text, dialect);
    const int location = QuestNavigation::labelAt(outline, offset).location;
    if (location < 0) {
        plan.error = QStringLiteral("Курсор не стоит на метке или переходе к ней.");
        return plan;
    }
    const QuestOutline::Location &renamed = outline.locations()[location];
    plan.oldName = renamed.written;
    plan.newName = UrqText::trim(newName);
    if (const QString fault = nameFault(plan.newName); !fault.isEmpty()) {
        plan.error = fault;
        return plan;
    }
    const QString newKey = QuestScript::labelKey(plan.newName);
    if (newKey != renamed.key && outline.locationOf(newKey) >= 0) {
        plan.error = QStringLiteral("Метка «%1» уже есть.").arg(plan.newName);
        return plan;
    }
    const auto textOf = [&](TextSpan span) {
        return text.mid(span.start, span.length).toString();
    };
    const auto change = [&](TextSpan span, const QString &replacement) {
        plan.changes.append(
            {span, replacement, QuestNavigation::lineOf(outline, span.start), textOf(span)});
    };
    const auto possible = [&](TextSpan span) {
        plan.possible.append({span, QuestNavigation::lineOf(outline, span.start), textOf(span)});
    };

    for (const QuestOutline::Location &each : outline.locations()) {
        if (each.key == renamed.key)
            change(each.label, u':' + plan.newName);
    }
    const QuestTargets targets(outline);
    for (const QuestNavigation::Reference &reference :
         QuestNavigation::references(outline, targets, location)) {
        if (reference.possible)
            possible(reference.span);
        else
            change(reference.span, plan.newName);
    }
    // Names made of the label: the visit counter and an item action's shown
    // name and switch.
    const bool itemAction = renamed.key.startsWith(QLatin1String("use_"));
    const bool plainNew = std::all_of(plan.newName.begin(), plan.newName.end(), isNameCharacter);
    for (const char *prefix : {"count_", "display_", "hide_"}) {
        if (!itemAction && QLatin1String(prefix) != QLatin1String("count_"))
            continue;
        const QString made = QLatin1String(prefix) + renamed.key;
        for (const TextSpan span : wordsOf(text, made)) {
            if (plainNew)
                change(span, QLatin1String(prefix) + plan.newName);
            else
                possible(span);
        }
    }
    // `common = 2` chooses `:common_2` for the clicks that follow.
    if (renamed.key.startsWith(QLatin1String("common_"))) {
        const QStringView number = QStringView(renamed.key).mid(7);
        for (const QuestOutline::Store &store : outline.stores()) {
            if (UrqText::key(store.name) == QLatin1String("common")
                && UrqText::trimmed(store.value) == number)
                possible(store.span);
        }
    }
    std::sort(plan.changes.begin(), plan.changes.end(), [](const Change &a, const Change &b) {
        return a.span.start < b.span.start;
    });
    // A place found twice (a label line's name) is changed once.
    QList<Change> kept;
    for (const Change &c : plan.changes) {
        if (!kept.isEmpty() && c.span.start < kept.last().span.start + kept.last().span.length)
            continue;
        kept.append(c);
    }
    plan.changes = kept;
    std::sort(plan.possible.begin(), plan.possible.end(), [](const Possible &a, const Possible &b) {
        return a.span.start < b.span.start;
    });
    return plan;
}

QString apply(QStringView text, const QList<Change> &changes)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    for (const Change &c : changes) {
        result.append(text.mid(at, c.span.start - at));
        result.append(c.replacement);
        at = c.span.start + c.span.length;
    }
    result.append(text.mid(at));
    return result;
}

} // namespace LabelRename
