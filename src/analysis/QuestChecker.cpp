#include "analysis/QuestChecker.h"

#include "analysis/QuestReachability.h"
#include "analysis/QuestTargets.h"
#include "urq/QuestOutline.h"
#include "urq/UrqSyntax.h"
#include "urq/UrqText.h"
#include "urq/UrqValue.h"

#include <QMultiHash>
#include <QSet>

#include <algorithm>

namespace {

using Severity = CheckFinding::Severity;
using Location = QuestOutline::Location;
using Jump = QuestOutline::Jump;
using ItemCommand = QuestOutline::ItemCommand;

QString quoted(QStringView name)
{
    return QStringLiteral("«%1»").arg(name);
}

// Collects findings and gives each its line and column.
class Findings
{
public:
    // The lines as the interpreter counts them: CR LF, a lone CR and a lone LF
    // each end one.
    explicit Findings(const QuestScript &script)
        : m_lineStarts(script.sourceLineStarts())
    {}

    int lineOf(qsizetype offset) const
    {
        return int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset)
                   - m_lineStarts.begin());
    }
    qsizetype lineStart(int line) const { return m_lineStarts[line - 1]; }

    void add(Severity severity,
             const char *kind,
             TextSpan span,
             const QString &message,
             const QString &why = QString())
    {
        CheckFinding finding;
        finding.severity = severity;
        // One copy of each rule's word, shared by its findings.
        QString &shared = m_kinds[kind];
        if (shared.isNull())
            shared = QLatin1String(kind);
        finding.kind = shared;
        finding.span = span;
        finding.line = lineOf(span.start);
        finding.column = int(span.start - lineStart(finding.line)) + 1;
        finding.message = message;
        finding.why = why;
        m_list.append(finding);
    }

    QList<CheckFinding> sorted()
    {
        std::stable_sort(
            m_list.begin(), m_list.end(), [](const CheckFinding &a, const CheckFinding &b) {
                if (a.severity != b.severity)
                    return a.severity < b.severity;
                return a.span.start < b.span.start;
            });
        return m_list;
    }

private:
    QList<qsizetype> m_lineStarts;
    QList<CheckFinding> m_list;
    QHash<const char *, QString> m_kinds;
};

// Dynamic targets and item names: patterns any fitting name may stand for.
bool fitsAny(const QString &key, const QStringList &patterns)
{
    return std::any_of(patterns.begin(), patterns.end(), [&key](const QString &pattern) {
        return UrqOps::matchesMask(key, pattern);
    });
}

// ---------------------------------------------------------------- jumps

// Where a label was written without its colon: the first line that is only
// that name. Built when the first missing label is met.
class BareNames
{
public:
    explicit BareNames(const QuestScript &script)
        : m_script(script)
    {}

    int lineOf(const QString &key)
    {
        if (!m_built) {
            m_built = true;
            for (int k = 0; k < m_script.lineCount(); ++k) {
                if (!m_script.line(k).startsWith(u':'))
                    m_lines.insert(QuestScript::labelKey(m_script.runnableLine(k)), k);
            }
        }
        return m_lines.value(key, -1);
    }

private:
    const QuestScript &m_script;
    bool m_built = false;
    QMultiHash<QString, int> m_lines;
};

QString jumpWord(QuestOutline::JumpKind kind)
{
    switch (kind) {
    case QuestOutline::JumpKind::Goto:
        return QStringLiteral("goto");
    case QuestOutline::JumpKind::Proc:
        return QStringLiteral("proc");
    case QuestOutline::JumpKind::Button:
        return QStringLiteral("кнопка");
    case QuestOutline::JumpKind::Link:
        break;
    }
    return QStringLiteral("ссылка");
}

// The values a computed target takes at its jump, with the lines that set
// them: "«зал» (строка 2), 0 (пока не задано)".
QString valuesText(const QList<QuestTargets::Value> &values, const Findings &findings)
{
    constexpr qsizetype kShown = 8;
    QStringList parts;
    bool random = false;
    for (const QuestTargets::Value &value : values) {
        if (value.origin == QuestTargets::Value::Origin::Random) {
            random = true;
            continue;
        }
        if (parts.size() == kShown) {
            parts.append(QStringLiteral("…"));
            break;
        }
        if (value.origin == QuestTargets::Value::Origin::Unset)
            parts.append(QStringLiteral("%1 (пока не задано)").arg(value.text));
        else if (value.span.length > 0)
            parts.append(QStringLiteral("%1 (строка %2)")
                             .arg(quoted(value.text))
                             .arg(findings.lineOf(value.span.start)));
        else
            parts.append(quoted(value.text));
    }
    if (random) {
        int last = 0;
        int line = 0;
        for (const QuestTargets::Value &value : values) {
            if (value.origin == QuestTargets::Value::Origin::Random) {
                last = qMax(last, value.text.toInt());
                if (value.span.length > 0)
                    line = findings.lineOf(value.span.start);
            }
        }
        parts.prepend(line > 0
                          ? QStringLiteral("от 1 до %1 (rnd%1 в строке %2)").arg(last).arg(line)
                          : QStringLiteral("от 1 до %1").arg(last));
    }
    return parts.join(QStringLiteral(", "));
}

// Computed targets: a value a jump takes that names no label is reported
// where it is stored (or, for a random number, at the jump): an error when
// the jump takes it whenever the game comes there, a warning when it only
// may; a target no label can fit is an error where it is written.
void checkComputedJumps(const QuestOutline &outline,
                        const QuestTargets &targets,
                        Findings &findings)
{
    struct Missing
    {
        Severity severity;
        TextSpan span;
        QString message;
        QString why;
    };
    QList<Missing> missing;
    QHash<QPair<int, QString>, qsizetype> reported; // place and label: index in missing
    QSet<QString> done;                             // written targets checked for a fit
    for (const Jump &jump : outline.jumps()) {
        if (!jump.dynamic || jump.afterGoto)
            continue;
        const QString written = jump.written.toString();
        const int jumpLine = findings.lineOf(jump.span.start);
        for (const QuestTargets::Stored &stored : targets.missing(jump)) {
            const QuestTargets::Value &value = stored.value;
            const bool atStore
                = value.origin == QuestTargets::Value::Origin::Written && value.span.length > 0;
            const TextSpan span = atStore ? value.span : jump.span;
            const Severity severity = value.certain ? Severity::Error : Severity::Warning;
            QuestTargets::Single parts;
            QuestTargets::single(jump.written, &parts);
            const QString what = stored.variable.isEmpty() ? parts.inner : stored.variable;
            QString message;
            if (atStore && value.certain)
                message = QStringLiteral("это имя метки для перехода %1 %2 в строке %3, а метки "
                                         "%4 нет")
                              .arg(jumpWord(jump.kind), quoted(written))
                              .arg(jumpLine)
                              .arg(quoted(stored.key));
            else if (atStore)
                message = QStringLiteral("переход %1 %2 в строке %3 может вести на %4 (это "
                                         "значение сохраняют здесь), а метки %4 нет")
                              .arg(jumpWord(jump.kind), quoted(written))
                              .arg(jumpLine)
                              .arg(quoted(stored.key));
            else
                message = QStringLiteral("%1 %2 при %3 = %4 %5 на метку %6, а такой метки нет")
                              .arg(jumpWord(jump.kind),
                                   quoted(written),
                                   what,
                                   value.text,
                                   value.certain ? QStringLiteral("ведёт")
                                                 : QStringLiteral("может вести"),
                                   quoted(stored.key));
            const QString why = QStringLiteral("%1 в строке %2 %3: %4")
                                    .arg(what.isEmpty() ? QStringLiteral("подстановка") : what)
                                    .arg(jumpLine)
                                    .arg(value.certain ? QStringLiteral("принимает")
                                                       : QStringLiteral("может принять"))
                                    .arg(valuesText(stored.taken, findings));
            const QPair<int, QString> place{span.start, stored.key};
            if (const auto it = reported.constFind(place); it != reported.constEnd()) {
                if (severity < missing[*it].severity)
                    missing[*it] = Missing{severity, span, message, why};
                continue;
            }
            reported.insert(place, missing.size());
            missing.append(Missing{severity, span, message, why});
        }
        if (done.contains(written))
            continue;
        done.insert(written);
        const QuestTargets::Target target = targets.resolve(jump.written);
        if (!target.keys.isEmpty() || target.masks.isEmpty())
            continue;
        bool fits = false;
        for (const QString &mask : target.masks) {
            if (mask == QLatin1String("*"))
                fits = true;
            for (qsizetype i = 0; i < outline.locations().size() && !fits; ++i)
                fits = UrqOps::matchesMask(outline.locations()[i].key, mask);
            if (fits)
                break;
        }
        if (!fits)
            findings.add(
                Severity::Error,
                "missing-label",
                jump.span,
                QStringLiteral("%1 ведёт на %2, но ни одна метка квеста не подходит "
                               "под %3")
                    .arg(jumpWord(jump.kind), quoted(written), quoted(target.masks.first())),
                QStringLiteral("часть имени, которую подставляет игра, может быть любой, но и "
                               "с ней имя не совпадёт ни с одной меткой"));
    }
    for (const Missing &m : std::as_const(missing))
        findings.add(m.severity,
                     m.severity == Severity::Error ? "missing-label" : "possibly-missing-label",
                     m.span,
                     m.message,
                     m.why);
}

// Buttons written after a goto that certainly leaves: the game never shows them.
void checkHiddenButtons(const QuestOutline &outline, Findings &findings)
{
    const QString why = QStringLiteral("строки после goto, который выполняется всегда, игра не "
                                       "выполняет; кнопку ставят до goto или в другую локацию");
    QHash<int, int> lastGoto; // location: the line of its last goto at the top
    for (const Jump &jump : outline.jumps()) {
        if (jump.kind == QuestOutline::JumpKind::Goto && jump.branch.id == 0 && !jump.afterGoto)
            lastGoto.insert(jump.from, findings.lineOf(jump.span.start));
        if (jump.kind != QuestOutline::JumpKind::Button || jump.inCode || !jump.afterGoto)
            continue;
        const QString shown
            = jump.caption.isEmpty() ? jump.written.toString() : jump.caption.toString();
        findings.add(Severity::Warning,
                     "button-never-shown",
                     jump.span,
                     QStringLiteral("кнопка %1 никогда не появится: goto в строке %2 уже увёл "
                                    "игру из локации")
                         .arg(quoted(shown))
                         .arg(lastGoto.value(jump.from)),
                     why);
    }
}

// Whether the rules in force on that line (1-based) read `;` as a comment.
bool cutsCommentsAt(const QuestOutline &outline, int line, const Findings &findings)
{
    bool cuts = outline.startDialect().cutsComments();
    for (const QuestOutline::DialectSwitch &change : outline.dialectSwitches()) {
        if (findings.lineOf(change.span.start) >= line)
            break;
        cuts = change.dialect.cutsComments();
    }
    return cuts;
}

void checkJumps(const QuestOutline &outline, QStringView text, Findings &findings)
{
    const QuestScript &script = outline.script();
    BareNames bare(script);
    for (const Jump &jump : outline.jumps()) {
        if (jump.dynamic || jump.location >= 0)
            continue;
        const bool chosen = jump.kind == QuestOutline::JumpKind::Button
                            || jump.kind == QuestOutline::JumpKind::Link;
        // A button without a target is how quests show a choice that is not
        // open yet ("btn , Ударить (мало сил)"): it does nothing on purpose.
        if (chosen && jump.written.isEmpty())
            continue;
        const QString what = jumpWord(jump.kind);
        QString message;
        if (jump.written.isEmpty()) {
            message = QStringLiteral("%1 без метки: переходить некуда").arg(what);
        } else if (jump.written.startsWith(u':')
                   && outline.locationOf(QuestScript::labelKey(jump.written.mid(1))) >= 0) {
            message = QStringLiteral("%1 ведёт на %2: двоеточие пишут только в строке метки, "
                                     "в переходе оно лишнее")
                          .arg(what, quoted(jump.written));
        } else {
            message = QStringLiteral("%1 ведёт на метку %2, а такой метки нет")
                          .arg(what, quoted(jump.written));
            const int line = bare.lineOf(jump.target);
            if (line >= 0)
                message += QStringLiteral(" (в строке %1 это имя написано без двоеточия)")
                               .arg(script.sourceLine(line));
        }
        const QStringView written = text.mid(findings.lineStart(findings.lineOf(jump.span.start)));
        if (UrqText::trimmedStart(written).startsWith(QLatin1String("//")))
            message += QStringLiteral("; строка начинается с //, но это не комментарий: "
                                      "интерпретатор её выполняет (%1)")
                           .arg(cutsCommentsAt(outline, findings.lineOf(jump.span.start), findings)
                                    ? QStringLiteral("комментарий начинают с ;")
                                    : QStringLiteral("комментарий заключают в /* ... */"));
        findings.add(Severity::Error, "missing-label", jump.span, message);
    }
}

// ---------------------------------------------------------------- labels

void checkLabels(const QuestOutline &outline, QStringView text, Findings &findings)
{
    const QuestScript &script = outline.script();
    const QList<Location> &locations = outline.locations();
    for (const Location &location : locations) {
        if (location.firstOf >= 0) {
            const Location &first = locations[location.firstOf];
            findings.add(Severity::Error,
                         "duplicate-label",
                         location.label,
                         QStringLiteral("метка %1 уже есть в строке %2: по имени всегда "
                                        "попадают туда, а сюда - никогда")
                             .arg(quoted(location.written))
                             .arg(findings.lineOf(first.label.start)));
        }

        // The label panel lists a line whose first character other than a space
        // is the colon; the interpreter drops every kind of blank and block
        // comments in front of it.
        const int line = findings.lineOf(location.label.start);
        const QStringView before
            = text.mid(findings.lineStart(line), location.label.start - findings.lineStart(line));
        if (!before.isEmpty() && before.count(u' ') != before.size()) {
            QString why;
            if (before.contains(u'\t'))
                why = QStringLiteral("перед двоеточием табуляция");
            else if (before.contains(QLatin1String("*/")))
                why = QStringLiteral("перед двоеточием комментарий /* */");
            else
                why = QStringLiteral("перед двоеточием невидимый пробел");
            const qsizetype from = findings.lineStart(line);
            findings.add(
                Severity::Warning,
                "label-not-listed",
                TextSpan{int(from), int(location.label.start + location.label.length - from)},
                QStringLiteral("интерпретатор считает эту строку меткой %1, а панель "
                               "меток её не показывает: %2")
                    .arg(quoted(location.written), why));
        }

        const int k = location.scriptLine;
        const QString &written = script.line(k);
        const qsizetype semicolon = written.indexOf(u';');
        // The stretch of the label line from `from` to its end, in the text.
        auto tail = [&](qsizetype from) {
            const qsizetype start = script.sourceOffset(k, from);
            return TextSpan{int(start),
                            int(script.sourceOffset(k, written.size() - 1) + 1 - start)};
        };
        if (semicolon >= 0) {
            findings.add(Severity::Warning,
                         "label-comment",
                         tail(semicolon),
                         QStringLiteral("комментарий в строке метки: плееры, которые его не "
                                        "отрезают, зовут эту метку %1, и переходы на %2 там не "
                                        "работают")
                             .arg(quoted(QuestScript::labelKey(QStringView(written).mid(1))),
                                  quoted(location.key)));
        } else if (!written.isEmpty() && UrqText::isSpace(written.back().unicode())) {
            qsizetype from = written.size();
            while (from > 1 && UrqText::isSpace(written[from - 1].unicode()))
                --from;
            findings.add(Severity::Hint,
                         "label-trailing-blanks",
                         tail(from),
                         QStringLiteral("имя метки %1 кончается невидимыми пробелами: плееры "
                                        "их отрезают, но другие программы для URQ могут метку "
                                        "не найти")
                             .arg(quoted(location.written)));
        }
    }
}

// ---------------------------------------------------------------- locations

// "из 4 локаций", "из 21 локации".
QString ofLocations(int count)
{
    const bool one = count % 10 == 1 && count % 100 != 11;
    return QStringLiteral("из %1 %2")
        .arg(count)
        .arg(one ? QStringLiteral("локации") : QStringLiteral("локаций"));
}

// What would lead to an unreachable location: the computed jumps whose
// fixed parts fit its name, with the value each would need. Each distinct
// computed target is tried once per location, within a budget of tries for
// the whole quest (a note, not worth a slow check).
class WouldLeadThere
{
public:
    explicit WouldLeadThere(const QuestOutline &outline)
    {
        QSet<QStringView> seen;
        for (const Jump &jump : outline.jumps()) {
            if (jump.dynamic && !seen.contains(jump.written)) {
                seen.insert(jump.written);
                m_jumps.append(&jump);
            }
        }
    }

    QString note(const Location &location, const Findings &findings)
    {
        constexpr int kShown = 3;
        QStringList ways;
        for (const Jump *jump : std::as_const(m_jumps)) {
            if (ways.size() == kShown || --m_budget < 0)
                break;
            if (!UrqOps::matchesMask(location.key, jump->target))
                continue;
            QString way = QStringLiteral("%1 %2 в строке %3")
                              .arg(jumpWord(jump->kind), quoted(jump->written))
                              .arg(findings.lineOf(jump->span.start));
            QuestTargets::Single parts;
            if (QuestTargets::single(jump->written, &parts)) {
                const QString before = QuestScript::labelKey(parts.before);
                const qsizetype length = location.key.size() - before.size()
                                         - QuestScript::labelKey(parts.after).size();
                QString inner = parts.inner;
                if (inner.startsWith(u'%'))
                    inner.remove(0, 1);
                if (length > 0)
                    way += QStringLiteral(", если бы %1 было %2")
                               .arg(inner, quoted(location.key.mid(before.size(), length)));
            }
            ways.append(way);
        }
        return ways.isEmpty() ? QString()
                              : QStringLiteral("; сюда привёл бы переход %1, но таких значений "
                                               "квест не сохраняет")
                                    .arg(ways.join(QStringLiteral("; или ")));
    }

private:
    QList<const Jump *> m_jumps;
    qint64 m_budget = 1 << 20;
};

void checkLocations(const QuestOutline &outline,
                    const QuestReachability &reachability,
                    Findings &findings)
{
    const QList<Location> &locations = outline.locations();
    QSet<int> offersChoices; // locations that make buttons or links
    // Locations whose next one is a loop (it jumps to itself): falling into
    // it is how a location sets a loop up.
    QSet<int> entersNext;
    for (const Jump &jump : outline.jumps()) {
        if (!jump.inCode
            && (jump.kind == QuestOutline::JumpKind::Button
                || jump.kind == QuestOutline::JumpKind::Link))
            offersChoices.insert(jump.from);
        if (jump.from < 0 || jump.location < 0)
            continue;
        if (jump.location == jump.from)
            entersNext.insert(jump.from - 1);
    }

    for (qsizetype i = 0; i < locations.size(); ++i) {
        const Location &location = locations[i];
        const bool last = i + 1 == locations.size();
        // Running on into the next location is a common way to share text or
        // set things up; it is a slip when the location offers choices and the
        // next one shows text or choices of its own, since the game then shows
        // both instead of waiting.
        if (!location.leaves && !last && offersChoices.contains(int(i))
            && !entersNext.contains(int(i)) && locations[i + 1].shows) {
            findings.add(Severity::Hint,
                         "falls-through",
                         location.lastCommand,
                         QStringLiteral("локация %1 предлагает выбор, но не кончается end: игра "
                                        "не остановится и пойдёт дальше, в локацию %2")
                             .arg(quoted(location.written), quoted(locations[i + 1].written)));
        }
        if (!location.leaves && last) {
            findings.add(Severity::Warning,
                         "runs-past-end",
                         location.empty ? location.label : location.lastCommand,
                         QStringLiteral("последняя локация %1 не кончается end: игра уйдёт за "
                                        "конец квеста")
                             .arg(quoted(location.written)));
        }
    }

    // Each group the game never reaches from the start, once, at its first location.
    WouldLeadThere wouldLeadThere(outline);
    const QString noPath = QStringLiteral("ни один путь от начала квеста сюда не ведёт");
    for (const QuestReachability::Group &group : reachability.unreachableGroups()) {
        const Location &first = locations[group.first];
        const QString note = wouldLeadThere.note(first, findings);
        const QString message
            = group.size == 1
                  ? QStringLiteral("в локацию %1 ничто не ведёт: ни goto, ни proc, ни кнопка, "
                                   "ни ссылка")
                        .arg(quoted(first.written))
                  : QStringLiteral("локация %1 открывает группу %2, куда от начала квеста не "
                                   "попасть: в них ведут только переходы из самой группы")
                        .arg(quoted(first.written), ofLocations(group.size));
        findings.add(Severity::Warning,
                     "unreachable-location",
                     first.label,
                     message,
                     note.isEmpty() ? noPath : noPath + note);
    }
}

// ---------------------------------------------------------------- items

// Two item names an author may have meant as one: the same up to two letters.
bool nearlySame(const QString &a, const QString &b)
{
    if (a == b || qAbs(a.size() - b.size()) > 2 || qMin(a.size(), b.size()) < 4)
        return false;
    // Edit distance, stopped as soon as it must exceed 2.
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        int best = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j]
                = qMin(qMin(row[j] + 1, row[j - 1] + 1), diagonal + (a[i - 1] == b[j - 1] ? 0 : 1));
            diagonal = above;
            best = qMin(best, row[j]);
        }
        if (best > 2)
            return false;
    }
    return row[b.size()] <= 2;
}

// Names by their keys, each as first written.
using Names = QHash<QString, QString>;

// The first of the names (as written) whose key is nearly `key`, or an empty string.
QString nearName(const QString &key, const Names &names)
{
    constexpr int kMaxCompared = 2000;
    int compared = 0;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (++compared > kMaxCompared)
            break;
        if (nearlySame(key, it.key()))
            return it.value();
    }
    return QString();
}

// An item's name with a character a condition reads as an operator
// (`M-16`): the first such character, or none.
QChar operatorIn(QStringView name)
{
    for (QChar c : name) {
        if (QStringView(u"-+*/<>=()").contains(c))
            return c;
    }
    return QChar();
}

// The name with each operator character replaced by `_`: `M-16` -> `M_16`.
QString plainName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (!operatorIn(QStringView(&c, 1)).isNull())
            c = u'_';
    }
    return out;
}

// Conditions that name an item holding an operator character: the player
// reads `if M-16 then` as a subtraction, never the item (and `"M-16"` as a
// string).
// The keys of the items reported.
QSet<QString> checkItemsReadAsExpressions(const QuestOutline &outline, Findings &findings)
{
    QSet<QString> reported;
    QSet<QString> names;
    for (const ItemCommand &command : outline.items()) {
        if (command.action != QuestOutline::ItemAction::Give || command.dynamic
            || operatorIn(command.item).isNull())
            continue;
        const QString name = command.item.toString();
        if (names.contains(name))
            continue;
        names.insert(name);
        for (const QuestOutline::Condition &condition : outline.conditions()) {
            const QStringView text = condition.written;
            for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
                const qsizetype end = at + name.size();
                auto isNamePart = [](QChar c) {
                    return c.isLetterOrNumber() || c == u'_';
                };
                // `inv_M-16` names the item too.
                const bool count
                    = at >= 4
                      && text.mid(at - 4, 4).compare(QLatin1String("inv_"), Qt::CaseInsensitive)
                             == 0;
                if ((at > 0 && isNamePart(text[at - 1]) && !count)
                    || (end < text.size() && isNamePart(text[end])))
                    continue;
                findings.add(Severity::Warning,
                             "item-read-as-expression",
                             outline.spanOf(condition.scriptLine, text.mid(at, name.size())),
                             QStringLiteral("в условии имя предмета %1 читается как выражение "
                                            "(%2 - знак действия), и условие о предмете никогда "
                                            "не сработает; кавычки не помогут (так это строка, а "
                                            "не предмет): назовите предмет без знаков действий, "
                                            "например %3")
                                 .arg(quoted(name),
                                      quoted(QString(operatorIn(name))),
                                      quoted(plainName(name))));
                reported.insert(QuestScript::labelKey(name));
            }
        }
    }
    return reported;
}

void checkItems(const QuestOutline &outline, const QuestTargets &targets, Findings &findings)
{
    const QSet<QString> readAsExpressions = checkItemsReadAsExpressions(outline, findings);
    Names given;
    QStringList givenPatterns;
    Names taken;
    QStringList takenPatterns;
    for (const ItemCommand &command : outline.items()) {
        const bool gives = command.action == QuestOutline::ItemAction::Give;
        if (command.dynamic)
            (gives ? givenPatterns : takenPatterns)
                .append(QuestOutline::targetPattern(command.item));
        else
            (gives ? given : taken)
                .insert(QuestScript::labelKey(command.item), command.item.toString());
    }
    // The action locations of the items: "use_<item>" and "use_<item>_<action>";
    // "use_inv..." belong to the inventory as a whole.
    // A `use_` location that jumps lead to is an ordinary location.
    // A computed jump counts the same way, for every label it may name
    // (but one that may name anything says nothing about these).
    QSet<int> jumpedTo;
    QStringList jumpedMasks;
    for (const Jump &jump : outline.jumps()) {
        if (jump.location >= 0)
            jumpedTo.insert(jump.location);
        if (!jump.dynamic)
            continue;
        const QuestTargets::Target target = targets.resolve(jump);
        for (const QString &key : target.keys) {
            if (const int location = outline.locationOf(key); location >= 0)
                jumpedTo.insert(location);
        }
        for (const QString &mask : target.masks) {
            if (mask != QLatin1String("*"))
                jumpedMasks.append(mask);
        }
    }
    QList<const Location *> uses;
    for (qsizetype i = 0; i < outline.locations().size(); ++i) {
        const Location &location = outline.locations()[i];
        if (location.firstOf < 0 && location.key.startsWith(QLatin1String("use_"))
            && location.key != QLatin1String("use_inv")
            && !location.key.startsWith(QLatin1String("use_inv_")) && !jumpedTo.contains(int(i))
            && !fitsAny(location.key, jumpedMasks))
            uses.append(&location);
    }
    // The names items are used by: taken, and named by their actions (with
    // and without the action's verb).
    Names usedNames = taken;
    for (const Location *use : uses) {
        const QString name = use->key.mid(4);
        // Lower case keeps the length of the letters quests use.
        const QString written = use->written.size() == use->key.size() ? use->written.mid(4) : name;
        usedNames.insert(name, written);
        for (qsizetype at = name.indexOf(u'_'); at > 0; at = name.indexOf(u'_', at + 1))
            usedNames.insert(name.left(at), written.left(at));
    }
    // "(дают «Ключ»)": a near name in the other list.
    auto nearNote = [](const QString &key, const Names &names, const QString &how) {
        const QString near = nearName(key, names);
        return near.isEmpty() ? QString()
                              : QStringLiteral(" (%1 %2 - опечатка?)").arg(how, quoted(near));
    };
    auto usesItem = [](const QString &useKey, const QString &item) {
        const QStringView name = QStringView(useKey).mid(4);
        return name == item
               || (name.startsWith(item) && name.size() > item.size() && name[item.size()] == u'_');
    };

    // The same for an action's name, with or without its verb.
    auto nearUseNote = [&](const QString &name) {
        QString note = nearNote(name, given, QStringLiteral("дают"));
        for (qsizetype at = name.indexOf(u'_'); at > 0 && note.isEmpty();
             at = name.indexOf(u'_', at + 1))
            note = nearNote(name.left(at), given, QStringLiteral("дают"));
        return note;
    };

    for (const ItemCommand &command : outline.items()) {
        const QString key = QuestScript::labelKey(command.item);
        if (command.action != QuestOutline::ItemAction::Take || command.dynamic
            || given.contains(key) || fitsAny(key, givenPatterns))
            continue;
        findings.add(Severity::Warning,
                     "item-never-given",
                     command.span,
                     QStringLiteral("предмет %1 забирают, но ни одна команда inv+ его не даёт")
                             .arg(quoted(command.item))
                         + nearNote(key, given, QStringLiteral("дают")));
    }
    for (const Location *use : uses) {
        const bool known
            = !givenPatterns.isEmpty()
              || std::any_of(given.keyBegin(), given.keyEnd(), [&](const QString &item) {
                     return usesItem(use->key, item);
                 });
        if (known)
            continue;
        findings.add(Severity::Warning,
                     "item-never-given",
                     use->label,
                     QStringLiteral("локация %1 - действие предмета, но ни одна команда inv+ "
                                    "не даёт предмет с таким именем")
                             .arg(quoted(use->written))
                         + nearUseNote(use->key.mid(4)));
    }

    // A bare `invkill` clears the inventory: it uses no item in particular.
    QSet<QString> reported = readAsExpressions;
    for (const ItemCommand &command : outline.items()) {
        const QString key = QuestScript::labelKey(command.item);
        if (command.action != QuestOutline::ItemAction::Give || command.dynamic
            || reported.contains(key))
            continue;
        reported.insert(key);
        const bool used
            = taken.contains(key) || fitsAny(key, takenPatterns)
              || std::any_of(uses.begin(),
                             uses.end(),
                             [&](const Location *use) { return usesItem(use->key, key); })
              || outline.reads(key);
        if (used)
            continue;
        // Given and only shown in the inventory: often meant as a keepsake;
        // a slip when a near name is what the quest uses.
        const QString note = nearNote(key, usedNames, QStringLiteral("используют"));
        if (note.isEmpty())
            findings.add(Severity::Hint,
                         "item-only-shown",
                         command.span,
                         QStringLiteral("предмет %1 только показывают в инвентаре: его не "
                                        "забирают (inv-), не проверяют и у него нет локации use_")
                             .arg(quoted(command.item)));
        else
            findings.add(
                Severity::Warning,
                "item-never-used",
                command.span,
                QStringLiteral("предмет %1 дают, но нигде не используют").arg(quoted(command.item))
                    + note);
    }
}

// ---------------------------------------------------------------- commands

// What a command starts with, cut short for a message.
QString headOf(QStringView command)
{
    constexpr qsizetype kShown = 40;
    QStringView word = UrqSyntax::splitWord(command).first;
    if (word.size() <= kShown)
        return word.toString();
    return word.left(kShown).toString() + QStringLiteral("…");
}

// The label a command names by its first word (a target that lost its `btn`
// or `goto`), or an empty string.
QString labelNamedBy(const QuestOutline &outline, QStringView command)
{
    QStringView word = UrqSyntax::splitWord(command).first;
    if (word.endsWith(u','))
        word.chop(1);
    if (word.isEmpty() || outline.locationOf(QuestScript::labelKey(word)) < 0)
        return QString();
    return word.toString();
}

void checkCommands(const QuestOutline &outline,
                   const QuestReachability &reachability,
                   QStringView text,
                   Findings &findings)
{
    // A whole line of notes, not a command slipped inside a line of code.
    auto isNote = [&](const QuestOutline::Unrecognised &u) {
        const qsizetype lineStart = findings.lineStart(findings.lineOf(u.span.start));
        return UrqText::trimmed(text.mid(lineStart, u.span.start - lineStart)).isEmpty()
               && labelNamedBy(outline, text.mid(u.span.start, u.span.length)).isEmpty();
    };
    // Lines of locations the game never comes to are reported as such. Lines
    // of notes that follow each other make one finding.
    const QList<QuestOutline::Unrecognised> &all = outline.unrecognised();
    for (qsizetype i = 0; i < all.size();) {
        const auto &[from, span, cutsComments] = all[i];
        qsizetype next = i + 1;
        int lastLine = findings.lineOf(span.start);
        if (isNote(all[i])) {
            while (next < all.size() && all[next].from == from) {
                const int line = findings.lineOf(all[next].span.start);
                if (line <= lastLine || line > lastLine + 2 || !isNote(all[next]))
                    break;
                lastLine = line;
                ++next;
            }
        }
        const qsizetype count = next - i;
        i = next;
        if (from >= 0 && !reachability.isReachable(from))
            continue;
        const QStringView command = text.mid(span.start, span.length);
        if (count > 1) {
            findings.add(Severity::Warning,
                         "unknown-command",
                         span,
                         QStringLiteral("команда не распознана: строки %1-%2 начинаются не с "
                                        "оператора, не с метки и не с присваивания, и плеер их "
                                        "пропускает; если это заметки, %3")
                             .arg(findings.lineOf(span.start))
                             .arg(lastLine)
                             .arg(cutsComments ? QStringLiteral("начните их с ;")
                                               : QStringLiteral("заключите их в /* ... */")));
            continue;
        }
        QString message = QStringLiteral("команда не распознана: строка начинается с %1 - это не "
                                         "оператор, не метка и не присваивание, и плеер её "
                                         "пропускает")
                              .arg(quoted(headOf(command)));
        if (const QString name = labelNamedBy(outline, command); !name.isEmpty())
            message += QStringLiteral("; %1 - имя метки: не пропущено ли btn или goto?")
                           .arg(quoted(name));
        findings.add(Severity::Warning, "unknown-command", span, message);
    }
}

void checkDialects(const QuestOutline &outline, Findings &findings)
{
    for (const QuestOutline::DialectSwitch &change : outline.dialectSwitches()) {
        if (change.dialect.kind() == UrqDialect::Kind::DosUrq)
            continue;
        findings.add(Severity::Hint,
                     "dialect-switch",
                     change.span,
                     QStringLiteral("в строке %1 квест переходит на правила плеера %2: "
                                    "встроенный плеер и проверка следуют им, а другие "
                                    "инструменты редактора читают квест по правилам dosurq")
                         .arg(findings.lineOf(change.span.start))
                         .arg(quoted(change.dialect.name())));
    }
}

} // namespace

namespace QuestChecker {

QList<CheckFinding> check(QStringView text)
{
    return check(text, CheckOptions());
}

QList<CheckFinding> check(QStringView text, const CheckOptions &options)
{
    const QuestOutline outline(text, options.dialect);
    const QuestTargets targets(outline);
    Findings findings(outline.script());
    checkJumps(outline, text, findings);
    checkComputedJumps(outline, targets, findings);
    checkLabels(outline, text, findings);
    const QuestReachability reachability(outline, targets);
    checkLocations(outline, reachability, findings);
    checkItems(outline, targets, findings);
    checkHiddenButtons(outline, findings);
    checkCommands(outline, reachability, text, findings);
    checkDialects(outline, findings);
    return findings.sorted();
}

QString severityText(CheckFinding::Severity severity)
{
    static const QString texts[]
        = {QStringLiteral("ошибка"), QStringLiteral("предупреждение"), QStringLiteral("подсказка")};
    return texts[int(severity)];
}

QString severityId(CheckFinding::Severity severity)
{
    static const QString ids[]
        = {QStringLiteral("error"), QStringLiteral("warning"), QStringLiteral("hint")};
    return ids[int(severity)];
}

} // namespace QuestChecker
