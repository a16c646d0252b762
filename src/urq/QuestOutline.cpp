#include "urq/QuestOutline.h"

#include "core/Text.h"
#include "urq/UrqExpression.h"
#include "urq/UrqSyntax.h"
#include "urq/UrqText.h"

#include <algorithm>
#include <tuple>

namespace {

using UrqSyntax::Operator;

// Commands nested deeper than this (an `if` inside an `if` ..., code inside the
// code of a button) are not followed further.
constexpr int kMaxDepth = 64;

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

} // namespace

bool QuestOutline::looksLikeCode(QStringView target)
{
    if (UrqSyntax::isIf(target) || UrqSyntax::operatorOf(UrqSyntax::splitWord(target).first))
        return true;
    return target.contains(u'=') || target.contains(u'&');
}

QuestOutline::QuestOutline(QStringView text, UrqDialect start)
    : m_script(QuestScript::load(text))
    , m_nextDialect(start)
    , m_startDialect(start)
{
    for (int k = 0; k < m_script.lineCount(); ++k) {
        const QString &line = m_script.line(k);
        if (!line.startsWith(u':'))
            continue;
        const QStringView runnable = m_script.runnableLine(k);
        Location location;
        const QStringView name = UrqText::trimmed(runnable.mid(1));
        location.key = m_script.labelNameOf(k);
        location.written = name.toString();
        location.scriptLine = k;
        // From the colon through the last character of the name.
        const qsizetype nameEnd = name.isEmpty() ? 1 : name.data() + name.size() - runnable.data();
        location.label = spanOf(k, runnable.left(nameEnd));
        m_locations.append(location);
    }
    indexLocations();

    m_jumps.reserve(m_script.lineCount() / 2);
    int current = -1;
    for (int k = 0; k < m_script.lineCount(); ++k) {
        m_dialect = m_nextDialect;
        const QString &runnable = m_script.runnableLine(k, m_dialect.cutsComments());
        if (m_script.line(k).startsWith(u':')) {
            ++current;
            m_afterGoto = false;
            continue;
        }
        const QStringView command = UrqText::trimmed(runnable);
        if (command.isEmpty())
            continue;
        readSubstitutions(command);
        const bool leaves = walkCommand(command, Context{k, current, false, QStringView(), {}});
        if (current < 0) {
            m_preamble = true;
            m_preambleLeaves = m_preambleLeaves || leaves;
            continue;
        }
        Location &location = m_locations[current];
        location.empty = false;
        // Lines after one that leaves never run: a location runs on into the
        // next only when none of its lines leaves it.
        location.leaves = location.leaves || leaves;
        location.lastCommand = spanOf(k, command);
    }
}

namespace {

quint32 keyHash(QStringView key)
{
    const size_t hash = qHash(key);
    return quint32(hash ^ (hash >> 32));
}

} // namespace

void QuestOutline::indexLocations()
{
    qsizetype size = 16;
    while (size < 2 * m_locations.size())
        size *= 2;
    m_keySlots.resize(size);
    const qsizetype mask = size - 1;
    for (qsizetype i = 0; i < m_locations.size(); ++i) {
        Location &location = m_locations[i];
        const quint32 hash = keyHash(location.key);
        for (qsizetype at = hash & mask;; at = (at + 1) & mask) {
            KeySlot &slot = m_keySlots[at];
            if (slot.location < 0) {
                slot = KeySlot{hash, int(i), int(m_keyText.size()), int(location.key.size())};
                m_keyText.append(location.key);
                break;
            }
            if (slot.hash == hash && keyIn(slot) == location.key) {
                location.firstOf = slot.location;
                break;
            }
        }
    }
}

QStringView QuestOutline::keyIn(const KeySlot &slot) const
{
    return QStringView(m_keyText).mid(slot.keyStart, slot.keyLength);
}

int QuestOutline::locationOf(QStringView key) const
{
    const qsizetype mask = m_keySlots.size() - 1;
    const quint32 hash = keyHash(key);
    for (qsizetype at = hash & mask;; at = (at + 1) & mask) {
        const KeySlot &slot = m_keySlots[at];
        if (slot.location < 0)
            return -1;
        if (slot.hash == hash && keyIn(slot) == key)
            return slot.location;
    }
}

TextSpan QuestOutline::spanOf(int scriptLine, QStringView piece) const
{
    // The piece lies in the line with its comment cut or kept: a position in
    // either is a position in the loaded line.
    auto positionIn = [&piece](const QString &runnable) -> qsizetype {
        const qsizetype pos = piece.data() - runnable.data();
        if (piece.data() == nullptr || pos < 0 || pos + piece.size() > runnable.size())
            return -1;
        return pos;
    };
    qsizetype pos = positionIn(m_script.runnableLine(scriptLine, true));
    if (pos < 0)
        pos = positionIn(m_script.runnableLine(scriptLine, false));
    if (pos < 0)
        return TextSpan{};
    const qsizetype start = m_script.sourceOffset(scriptLine, pos);
    if (start < 0)
        return TextSpan{};
    if (piece.isEmpty())
        return TextSpan{int(start), 0};
    const qsizetype end = m_script.sourceOffset(scriptLine, pos + piece.size() - 1) + 1;
    return TextSpan{int(start), int(end - start)};
}

bool QuestOutline::walkCommand(QStringView text, const Context &context)
{
    const QStringView t = UrqText::trimmedStart(text);
    if (t.isEmpty() || m_depth >= kMaxDepth)
        return false;
    struct Deeper
    {
        int &depth;
        explicit Deeper(int &d)
            : depth(d)
        {
            ++depth;
        }
        ~Deeper() { --depth; }
    } deeper(m_depth);

    if (UrqSyntax::isIf(t)) {
        const UrqSyntax::IfParts parts = UrqSyntax::splitIf(t);
        if (!parts.hasThen)
            return false;
        readExpression(parts.condition);
        m_conditions.append(Condition{parts.condition, context.line});
        Context inThen = context;
        inThen.branch = Branch{++m_branches,
                               int(m_conditions.size() - 1),
                               quint8(qMin(context.branch.depth + 1, 255)),
                               false,
                               context.branch.inCode};
        const bool thenLeaves = walkCommand(parts.thenPart, inThen);
        Context inElse = inThen;
        inElse.branch.id = ++m_branches;
        inElse.branch.negated = true;
        const bool elseLeaves = parts.hasElse && walkCommand(parts.elsePart, inElse);
        return parts.hasElse && thenLeaves && elseLeaves;
    }
    if (UrqSyntax::isButtonFirstForm(t)) {
        const UrqSyntax::ButtonParts parts = UrqSyntax::splitButton(UrqSyntax::splitWord(t).second);
        walkTarget(parts.target, JumpKind::Button, parts.caption, context);
        return parts.hasChain && walkCommand(parts.chain, context);
    }
    const qsizetype amp = UrqSyntax::chainSplit(t);
    const QStringView head = amp < 0 ? t : UrqText::trimmedStart(t.left(amp));
    bool leaves = walkOperator(head, context);
    if (amp >= 0)
        leaves = walkCommand(t.mid(amp + 1), context) || leaves;
    return leaves;
}

bool QuestOutline::walkOperator(QStringView head, const Context &context)
{
    if (head.isEmpty())
        return false;
    const UrqSyntax::Head parts = UrqSyntax::splitHead(head);
    // A command whose first word is built at run time is not followed (the
    // player substitutes the whole head first; an assignment whose value
    // holds `#` is still read here).
    if (parts.word.contains(u'#')) {
        if (parts.kind != UrqSyntax::Head::Kind::Assignment) {
            const QStringView command = UrqText::trimmed(head);
            m_builtCommands.append(
                BuiltCommand{command, context.from, context.branch, spanOf(context.line, command)});
        }
        return false;
    }
    const QStringView arg = parts.argument;
    if (parts.kind == UrqSyntax::Head::Kind::Operator) {
        const Operator op = parts.op;
        switch (op) {
        case Operator::Goto:
        case Operator::Proc: {
            const QStringView target = UrqText::trimmed(arg);
            addJump(op == Operator::Goto ? JumpKind::Goto : JumpKind::Proc,
                    target,
                    QStringView(),
                    spanOf(context.line, target),
                    context);
            // Whatever follows on this path never runs.
            if (op == Operator::Goto && context.branch.id == 0)
                m_afterGoto = true;
            return op == Operator::Goto;
        }
        case Operator::End:
        case Operator::Quit:
            return true;
        case Operator::Button:
            markShown(context);
            walkTarget(UrqText::trimmed(arg), JumpKind::Button, QStringView(), context);
            return false;
        case Operator::Print:
        case Operator::PrintLine:
            if (!UrqText::trimmed(arg).isEmpty())
                markShown(context);
            walkLinks(arg, context);
            addHtmlSources(arg, context);
            return false;
        case Operator::Image: {
            // `image file|alt text`
            const qsizetype bar = arg.indexOf(u'|');
            addMedia(MediaKind::Picture, bar < 0 ? arg : arg.left(bar), context);
            return false;
        }
        case Operator::Play:
            addMedia(MediaKind::Sound, arg, context);
            return false;
        case Operator::Music:
            addMedia(MediaKind::Music, arg, context);
            return false;
        case Operator::InvAdd:
        case Operator::InvTake:
            addItem(op == Operator::InvAdd ? ItemAction::Give : ItemAction::Take,
                    UrqText::trimmed(UrqSyntax::splitInventory(arg).item),
                    context);
            return false;
        case Operator::InvKill:
            // A bare `invkill` clears the inventory: no item command of its own.
            addItem(ItemAction::Take, UrqText::trimmed(arg), context);
            return false;
        case Operator::Tokens:
            m_splitsTokens = true;
            readExpression(arg);
            return false;
        case Operator::Instr: {
            const qsizetype eq = arg.indexOf(u'=');
            addStore(StoreKind::Text,
                     UrqText::trimmed(eq < 0 ? arg : arg.left(eq)),
                     eq < 0 ? arg.mid(arg.size()) : UrqText::trimmed(arg.mid(eq + 1)),
                     context);
            return false;
        }
        case Operator::Input:
        case Operator::AnyKey:
            addStore(StoreKind::Asked, UrqText::trimmed(arg), QStringView(), context);
            return false;
        default:
            return false;
        }
    }
    // A label line reached in sequence, or a line that does nothing. A line
    // of rules (dashes, stars) or a `//` line meant as a comment is no slip.
    if (parts.kind == UrqSyntax::Head::Kind::Unknown) {
        const QStringView command = UrqText::trimmed(head);
        const bool left = context.from < 0 ? m_preambleLeaves : m_locations[context.from].leaves;
        if (!left && !command.startsWith(QLatin1String("//"))
            && std::any_of(command.begin(), command.end(), [](QChar c) { return c.isLetter(); }))
            m_unrecognised.append(Unrecognised{
                context.from, spanOf(context.line, command), m_dialect.cutsComments()});
    }
    if (parts.kind != UrqSyntax::Head::Kind::Assignment)
        return false;
    const qsizetype eq = parts.eq;
    const QStringView name = UrqText::trimmed(head.left(eq));
    const QStringView value = UrqText::trimmed(head.mid(eq + 1));
    readExpression(value);
    addStore(StoreKind::Expression, name, value, context);
    // A quest written for another player names it: the rules change from the
    // next line on.
    if (UrqText::key(name) == QLatin1String("urq_mode") && value.size() >= 2
        && isQuote(value.front()) && value.back() == value.front()) {
        m_nextDialect = UrqDialect::assigned(value.mid(1, value.size() - 2));
        m_dialectSwitches.append(DialectSwitch{
            context.line, spanOf(context.line, UrqText::trimmed(head)), m_nextDialect});
    }
    // `image = "file"` and `music = "file"` with the name written out.
    const QString variable = UrqText::key(name);
    if ((variable == QLatin1String("image") || variable == QLatin1String("music"))
        && value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()) {
        QStringView file = value.mid(1, value.size() - 2);
        const qsizetype bar = file.indexOf(u'|');
        if (variable == QLatin1String("image") && bar >= 0)
            file = file.left(bar);
        addMedia(variable == QLatin1String("image") ? MediaKind::Picture : MediaKind::Music,
                 file,
                 context);
    }
    if (name.startsWith(QLatin1String("inv_"), Qt::CaseInsensitive)) {
        // `inv_Key = 2` gives the item, `inv_Key = 0` takes it away.
        addItem(value == QLatin1String("0") ? ItemAction::Take : ItemAction::Give,
                UrqText::trimmed(name.mid(4)),
                context);
    }
    return false;
}

void QuestOutline::addMedia(MediaKind kind, QStringView written, const Context &context)
{
    const QStringView name = UrqText::trimmed(written);
    if (name.isEmpty())
        return;
    Media media;
    media.kind = kind;
    media.written = name;
    media.dynamic = name.contains(u'#');
    media.span = spanOf(context.line, name);
    m_media.append(media);
}

void QuestOutline::addHtmlSources(QStringView text, const Context &context)
{
    // The value of every `src=` attribute inside a tag: quoted with " or ', or
    // up to the next blank or ">".
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(QLatin1String("src"), from, Qt::CaseInsensitive);
        if (at < 0)
            return;
        from = at + 3;
        const qsizetype open = text.lastIndexOf(u'<', at);
        if (open < 0 || text.lastIndexOf(u'>', at) > open)
            continue;
        if (at == 0 || !text[at - 1].isSpace())
            continue;
        qsizetype i = at + 3;
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i >= text.size() || text[i] != u'=')
            continue;
        ++i;
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i >= text.size())
            return;
        qsizetype end = i;
        qsizetype start = i;
        if (isQuote(text[i])) {
            start = i + 1;
            end = text.indexOf(text[i], start);
            if (end < 0)
                return;
        } else {
            while (end < text.size() && !text[end].isSpace() && text[end] != u'>')
                ++end;
        }
        addMedia(MediaKind::Picture, text.mid(start, end - start), context);
        from = end;
    }
}

void QuestOutline::walkTarget(QStringView target,
                              JumpKind kind,
                              QStringView caption,
                              const Context &context)
{
    if (!looksLikeCode(target)) {
        addJump(kind, target, caption, spanOf(context.line, target), context);
        return;
    }
    if (!target.contains(u'#')) {
        QString key = QuestScript::labelKey(target);
        if (locationOf(key) >= 0) {
            addJump(kind, target, caption, spanOf(context.line, target), context, std::move(key));
            return;
        }
    }
    // Code runs when the button or link is chosen: what it jumps to is reached
    // through that button or link.
    Context inner = context;
    if (!inner.inCode) {
        inner.inCode = true;
        inner.caption = caption;
    }
    inner.branch = Branch{++m_branches, -1, 0, false, true};
    walkCommand(target, inner);
}

void QuestOutline::walkLinks(QStringView text, const Context &context)
{
    for (UrqSyntax::LinkParts link = UrqSyntax::nextLink(text, 0); link.open >= 0;
         link = UrqSyntax::nextLink(text, link.close + 2)) {
        if (!link.dropDown) {
            walkTarget(UrqText::trimmed(link.target),
                       JumpKind::Link,
                       UrqText::trimmed(link.shown),
                       context);
            continue;
        }
        // A drop-down: one link per action, each to the label prefix + action
        // when there is one (an action without its label does nothing).
        for (QStringView action : link.actions.split(u',')) {
            const QStringView a = UrqText::trimmed(action);
            const QString written = link.prefix.toString() + a.toString();
            if (!written.contains(u'#') && locationOf(QuestScript::labelKey(written)) < 0)
                continue;
            m_madeTexts.append(UrqText::trim(written));
            addJump(JumpKind::Link, m_madeTexts.last(), a, spanOf(context.line, a), context);
        }
    }
}

void QuestOutline::addJump(JumpKind kind,
                           QStringView target,
                           QStringView caption,
                           TextSpan span,
                           const Context &context,
                           QString key)
{
    Jump jump;
    jump.kind = kind;
    jump.from = context.from;
    jump.written = target;
    jump.caption = caption.isEmpty() && context.inCode ? context.caption : caption;
    jump.inCode = context.inCode;
    jump.dynamic = target.contains(u'#');
    jump.afterGoto = m_afterGoto;
    jump.branch = context.branch;
    if (jump.dynamic) {
        jump.target = targetPattern(target);
    } else {
        if (key.isNull()) {
            // Most targets are found: their key is made in a buffer kept for
            // the next one and stored only when no location has it.
            m_key.resize(0);
            m_key.append(UrqText::trimmed(target));
            m_key = std::move(m_key).toLower();
        }
        const QString &found = key.isNull() ? m_key : key;
        jump.location = locationOf(found);
        if (jump.location < 0)
            jump.target = found;
    }
    jump.span = span;
    m_jumps.append(jump);
}

void QuestOutline::addItem(ItemAction action, QStringView item, const Context &context)
{
    // `inv+ "Ключ"`: the quotes only hold the name.
    if (item.size() >= 2 && isQuote(item.front()) && item.back() == item.front())
        item = UrqText::trimmed(item.mid(1, item.size() - 2));
    if (item.isEmpty())
        return;
    m_items.append(ItemCommand{action, item, item.contains(u'#'), spanOf(context.line, item)});
}

void QuestOutline::addStore(StoreKind kind,
                            QStringView name,
                            QStringView value,
                            const Context &context)
{
    if (name.isEmpty())
        return;
    const TextSpan span = spanOf(context.line, value.isEmpty() ? name : value);
    m_stores.append(Store{kind, name, value, context.from, context.branch, span});
}

void QuestOutline::markShown(const Context &context)
{
    if (!context.inCode && context.from >= 0)
        m_locations[context.from].shows = true;
}

void QuestOutline::readExpression(QStringView expression)
{
    // Cut into tokens only when asked about a name it holds: most expressions
    // never are.
    if (!UrqText::trimmed(expression).isEmpty())
        m_expressions.append(Read{expression, m_dialect.countsInLabelVariable()});
}

bool QuestOutline::reads(const QString &name) const
{
    const QString key = QuestScript::labelKey(name);
    if (key.isEmpty())
        return false;
    const bool isLocation = locationOf(key) >= 0;
    for (const auto &[expression, visitCounts] : m_expressions) {
        if ((visitCounts && isLocation) || findNoCase(expression, key) < 0)
            continue;
        for (const QString &token : UrqExpression::tokenize(expression)) {
            // A quoted name reads the item of that name: `if "Ключ" then`.
            if (isQuote(token.front())) {
                if (token.size() >= 2 && token.back() == token.front()
                    && QuestScript::labelKey(QStringView(token).mid(1, token.size() - 2)) == key)
                    return true;
                continue;
            }
            const UrqVarRef ref = UrqVarRef::parse(token);
            if ((ref.kind == UrqVarRef::Kind::Plain || ref.kind == UrqVarRef::Kind::AtLeast)
                && ref.name == key)
                return true;
        }
    }
    return false;
}

void QuestOutline::readSubstitutions(QStringView text)
{
    // The innermost spans name variables before anything is substituted.
    for (auto [at, end] = UrqSyntax::substitutionSpan(text, 0); at >= 0;
         std::tie(at, end) = UrqSyntax::substitutionSpan(text, end + 1)) {
        QStringView inner = text.mid(at + 1, end - at - 1);
        if (inner.startsWith(u'%'))
            inner = inner.mid(1);
        readExpression(inner);
    }
}

QString QuestOutline::targetPattern(QStringView written)
{
    QString pattern;
    int depth = 0;
    for (QChar c : written) {
        if (c == u'#') {
            ++depth;
            continue;
        }
        if (depth > 0) {
            if (c == u'$' && --depth == 0)
                pattern += u'*';
            continue;
        }
        pattern += c;
    }
    if (depth > 0)
        pattern += u'*';
    return QuestScript::labelKey(pattern);
}
