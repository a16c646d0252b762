#include "urq/UrqSyntax.h"

#include "urq/UrqText.h"

#include <QLatin1StringView>
#include <QString>

#include <tuple>

namespace UrqSyntax {

std::optional<Operator> operatorOf(QStringView word)
{
    struct Entry
    {
        QLatin1StringView name;
        Operator op;
    };
    static constexpr Entry table[] = {
        {QLatin1StringView("p"), Operator::Print},
        {QLatin1StringView("print"), Operator::Print},
        {QLatin1StringView("pln"), Operator::PrintLine},
        {QLatin1StringView("println"), Operator::PrintLine},
        {QLatin1StringView("btn"), Operator::Button},
        {QLatin1StringView("goto"), Operator::Goto},
        {QLatin1StringView("proc"), Operator::Proc},
        {QLatin1StringView("end"), Operator::End},
        {QLatin1StringView("cls"), Operator::Cls},
        {QLatin1StringView("clst"), Operator::ClsText},
        {QLatin1StringView("clsb"), Operator::ClsButtons},
        {QLatin1StringView("clsl"), Operator::ClsLinks},
        {QLatin1StringView("inv+"), Operator::InvAdd},
        {QLatin1StringView("inv-"), Operator::InvTake},
        {QLatin1StringView("invkill"), Operator::InvKill},
        {QLatin1StringView("perkill"), Operator::VarKill},
        {QLatin1StringView("varkill"), Operator::VarKill},
        {QLatin1StringView("input"), Operator::Input},
        {QLatin1StringView("anykey"), Operator::AnyKey},
        {QLatin1StringView("pause"), Operator::Pause},
        {QLatin1StringView("music"), Operator::Music},
        {QLatin1StringView("play"), Operator::Play},
        {QLatin1StringView("image"), Operator::Image},
        {QLatin1StringView("save"), Operator::Save},
        {QLatin1StringView("quit"), Operator::Quit},
        {QLatin1StringView("instr"), Operator::Instr},
        {QLatin1StringView("tokens"), Operator::Tokens},
        {QLatin1StringView("forget_procs"), Operator::ForgetProcs},
    };
    // Compared without a copy: this runs for every command of a quest.
    for (const Entry &entry : table) {
        if (entry.name.size() == word.size() && word.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.op;
    }
    return std::nullopt;
}

std::pair<QStringView, QStringView> splitWord(QStringView text)
{
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return {text, text.mid(text.size())};
    return {text.left(space), text.mid(space + 1)};
}

qsizetype chainSplit(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'&')
            return i;
        if (c == u'[' && i + 1 < n && text[i + 1] == u'[') {
            const qsizetype close = text.indexOf(QLatin1String("]]"), i + 3);
            if (close >= 0) {
                i = close + 2;
                continue;
            }
        }
        ++i;
    }
    return -1;
}

Head splitHead(QStringView head)
{
    Head parts;
    std::tie(parts.word, parts.argument) = splitWord(head);
    if (parts.word.startsWith(u':')) {
        parts.kind = Head::Kind::Label;
        return parts;
    }
    const std::optional<Operator> op = operatorOf(parts.word);
    if (op
        && !((*op == Operator::Music || *op == Operator::Image)
             && UrqText::trimmedStart(parts.argument).startsWith(u'='))) {
        parts.kind = Head::Kind::Operator;
        parts.op = *op;
        return parts;
    }
    const qsizetype eq = head.indexOf(u'=');
    if (eq > 0) {
        parts.kind = Head::Kind::Assignment;
        parts.eq = eq;
    }
    return parts;
}

bool isIf(QStringView command)
{
    return splitWord(command).first.compare(QLatin1String("if"), Qt::CaseInsensitive) == 0;
}

bool isButtonFirstForm(QStringView command)
{
    const auto [word, rest] = splitWord(command);
    return word.compare(QLatin1String("btn"), Qt::CaseInsensitive) == 0 && rest.contains(u',');
}

IfParts splitIf(QStringView t)
{
    IfParts parts;
    const qsizetype thenAt = t.indexOf(QLatin1String(" then "));
    if (thenAt < 0)
        return parts;
    parts.hasThen = true;
    parts.condition = thenAt > 3 ? t.mid(3, thenAt - 3) : t.mid(thenAt, 0);
    const qsizetype thenStart = thenAt + 6;
    const qsizetype elseAt = t.indexOf(QLatin1String(" else "));
    const qsizetype nestedIf = t.indexOf(QLatin1String(" if "));
    // An `else` belongs to this `if` only when no other `if` comes first.
    parts.hasElse = elseAt >= 0 && (nestedIf < 0 || elseAt < nestedIf);
    if (!parts.hasElse) {
        parts.thenPart = t.mid(thenStart);
    } else {
        parts.thenPart
            = elseAt > thenStart ? t.mid(thenStart, elseAt - thenStart) : t.mid(thenStart, 0);
        parts.elsePart = t.mid(elseAt + 6);
    }
    return parts;
}

ButtonParts splitButton(QStringView rest)
{
    ButtonParts parts;
    const qsizetype comma = rest.indexOf(u',');
    parts.target = UrqText::trimmed(rest.left(comma));
    parts.caption = UrqText::trimmed(rest.mid(comma + 1));
    const qsizetype amp = chainSplit(parts.caption);
    if (amp >= 0) {
        parts.hasChain = true;
        parts.chain = parts.caption.mid(amp + 1);
        parts.caption = parts.caption.left(amp);
    }
    return parts;
}

InventoryParts splitInventory(QStringView argument)
{
    InventoryParts parts;
    parts.item = argument;
    const qsizetype comma = argument.indexOf(u',');
    if (comma >= 0) {
        parts.hasCount = true;
        parts.count = argument.left(comma);
        const qsizetype second = argument.indexOf(u',', comma + 1);
        parts.item
            = second < 0 ? argument.mid(comma + 1) : argument.mid(comma + 1, second - comma - 1);
    }
    return parts;
}

std::pair<qsizetype, qsizetype> substitutionSpan(QStringView s, qsizetype from)
{
    qsizetype p = s.indexOf(u'#', from);
    while (p >= 0) {
        const qsizetype j = p + 1;
        if (j >= s.size())
            break;
        if (s[j] == u'#') {
            p = j;
            continue;
        }
        qsizetype k = j + 1;
        while (k < s.size() && s[k] != u'$' && s[k] != u'#')
            ++k;
        if (k >= s.size())
            break;
        if (s[k] == u'$')
            return {p, k};
        p = k;
    }
    return {-1, -1};
}

// Where `c` stands twice in a row from `from` on, or -1: a search for the
// character alone is much faster than one for the pair, and most lines hold
// neither.
static qsizetype doubled(QStringView text, QChar c, qsizetype from)
{
    for (qsizetype at = text.indexOf(c, from); at >= 0; at = text.indexOf(c, at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == c)
            return at;
    }
    return -1;
}

LinkParts nextLink(QStringView text, qsizetype from)
{
    LinkParts link;
    const qsizetype open = doubled(text, u'[', from);
    if (open < 0)
        return link;
    const qsizetype close = doubled(text, u']', open + 3);
    if (close < 0)
        return link;
    link.open = open;
    link.close = close;
    link.content = text.mid(open + 2, close - open - 2);
    const QStringView content = link.content;
    // A leading "|" is no separator.
    const qsizetype bar1 = content.indexOf(u'|', 1);
    const qsizetype bar2 = bar1 < 0 ? -1 : content.indexOf(u'|', bar1 + 1);
    if (bar1 < 0) {
        link.shown = content;
        link.target = content;
    } else if (bar2 < 0) {
        link.hasTarget = true;
        link.shown = content.left(bar1);
        link.target = content.mid(bar1 + 1);
    } else {
        link.dropDown = true;
        link.shown = content.left(bar1);
        link.prefix = content.mid(bar1 + 1, bar2 - bar1 - 1);
        const qsizetype bar3 = content.indexOf(u'|', bar2 + 1);
        link.actions = bar3 < 0 ? content.mid(bar2 + 1) : content.mid(bar2 + 1, bar3 - bar2 - 1);
    }
    return link;
}

} // namespace UrqSyntax
