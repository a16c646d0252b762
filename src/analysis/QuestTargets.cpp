#include "analysis/QuestTargets.h"

#include "urq/QuestOutline.h"
#include "urq/UrqExpression.h"
#include "urq/UrqText.h"
#include "urq/UrqValue.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// More values than this in one variable, or more combinations of values in
// one target, and the checker stops listing them: the part stays open.
constexpr int kMaxValues = 256;
constexpr int kMaxRandomRange = 100;

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Variables the player fills itself, with values no text of the quest gives.
bool isSystemVariable(const QString &key)
{
    static const QSet<QString> names = {
        QStringLiteral("last_btn_caption"),
        QStringLiteral("time"),
        QStringLiteral("date"),
        QStringLiteral("tokens_delim"),
        QStringLiteral("tokens_num"),
        QStringLiteral("urqw_title"),
        QStringLiteral("urqw_version"),
        QStringLiteral("urqw_game_ifid"),
        QStringLiteral("urq_type"),
        QStringLiteral("quest_path"),
    };
    return key.startsWith(QLatin1String("count_")) || names.contains(key);
}

// Reads an expression with every variable unknown: it is a constant when none
// but the quoted ones (string literals) is read.
class ConstantProbe : public UrqVariableSource
{
public:
    bool readsVariables = false;
    UrqValue read(const UrqVarRef &ref) override
    {
        if (!(ref.kind == UrqVarRef::Kind::Plain && !ref.name.isEmpty()
              && isQuote(ref.name.front())))
            readsVariables = true;
        return UrqValue::number(0);
    }
};

// The value of an expression that reads no variable, or nothing.
std::optional<QString> constantOf(QStringView expression)
{
    if (UrqText::trimmed(expression).isEmpty())
        return QStringLiteral("0");
    const UrqExpression compiled = UrqExpression::compile(expression);
    if (compiled.isBad())
        return std::nullopt;
    ConstantProbe probe;
    bool tooLong = false;
    const UrqValue value = compiled.evaluate(probe, 4096, &tooLong);
    if (probe.readsVariables || tooLong)
        return std::nullopt;
    return value.displayText();
}

// The plain variable an expression of one name reads, or an empty string.
QString plainVariable(QStringView expression)
{
    const QList<QString> tokens = UrqExpression::tokenize(expression);
    if (tokens.size() != 1 || isQuote(tokens.front().front()))
        return QString();
    const UrqVarRef ref = UrqVarRef::parse(tokens.front());
    return ref.kind == UrqVarRef::Kind::Plain ? ref.name : QString();
}

// A computed target cut at its top-level `#...$`: fixed text and the
// expressions substituted between.
struct Piece
{
    bool substituted = false;
    bool unclosed = false;
    QStringView text;
};

QList<Piece> piecesOf(QStringView written)
{
    QList<Piece> pieces;
    qsizetype fixedFrom = 0;
    qsizetype i = 0;
    while (i < written.size()) {
        if (written[i] != u'#') {
            ++i;
            continue;
        }
        if (i > fixedFrom)
            pieces.append(Piece{false, false, written.mid(fixedFrom, i - fixedFrom)});
        int depth = 0;
        qsizetype j = i;
        for (; j < written.size(); ++j) {
            if (written[j] == u'#')
                ++depth;
            else if (written[j] == u'$' && --depth == 0)
                break;
        }
        if (j >= written.size()) {
            pieces.append(Piece{true, true, written.mid(i + 1)});
            return pieces;
        }
        pieces.append(Piece{true, false, written.mid(i + 1, j - i - 1)});
        i = j + 1;
        fixedFrom = i;
    }
    if (fixedFrom < written.size())
        pieces.append(Piece{false, false, written.mid(fixedFrom)});
    return pieces;
}

// The range of `rndN` when an expression is only that (1 to N), else 0.
int randomRange(QStringView expression)
{
    const QList<QString> tokens = UrqExpression::tokenize(expression);
    if (tokens.size() != 1)
        return 0;
    const UrqVarRef ref = UrqVarRef::parse(tokens.front());
    if (ref.kind == UrqVarRef::Kind::Random && ref.ranged && std::isfinite(ref.range)
        && ref.range >= 1 && ref.range <= kMaxRandomRange)
        return int(ref.range);
    return 0;
}

// Reads a condition with one variable given a value: `others` tells that
// it read anything else (then it says nothing about the value).
class GuardProbe : public UrqVariableSource
{
public:
    GuardProbe(const QString &key, UrqValue value)
        : m_key(key)
        , m_value(std::move(value))
    {}
    bool others = false;
    UrqValue read(const UrqVarRef &ref) override
    {
        // A quoted name reads as its text.
        if (ref.kind == UrqVarRef::Kind::Plain && !ref.name.isEmpty() && isQuote(ref.name.front()))
            return UrqValue::number(0);
        if (ref.kind == UrqVarRef::Kind::Plain && ref.name == m_key)
            return m_value;
        others = true;
        return UrqValue::number(0);
    }

private:
    QString m_key;
    UrqValue m_value;
};

UrqValue valueFromText(const QString &text)
{
    bool number = false;
    const double n = text.toDouble(&number);
    return number ? UrqValue::number(n) : UrqValue::string(text);
}

QString escapedForMask(const QString &text)
{
    // A mask reads `*` and `?` as wildcards; in a label they stand for
    // themselves, and so does any one character.
    QString out = text;
    out.replace(u'*', u'?');
    return out;
}

} // namespace

QuestTargets::QuestTargets(const QuestOutline &outline)
    : m_outline(outline)
{
    const QList<QuestOutline::Location> &locations = outline.locations();
    if (!locations.isEmpty())
        m_firstLabel = locations.first().key;
    m_locationIsVisited = outline.startDialect().setsLocation();
    for (const QuestOutline::DialectSwitch &change : outline.dialectSwitches())
        m_locationIsVisited = m_locationIsVisited || change.dialect.setsLocation();

    auto openVariable = [this](const QString &key) {
        m_variables[key].open = true;
    };
    auto addValue = [this](const QString &key, const Value &value) {
        Variable &variable = m_variables[key];
        if (variable.open)
            return;
        for (const Value &known : std::as_const(variable.values)) {
            if (known.text == value.text)
                return;
        }
        if (variable.values.size() >= kMaxValues) {
            variable.open = true;
            return;
        }
        Value anywhere = value;
        anywhere.certain = false;
        variable.values.append(anywhere);
    };

    // The flow of a location is only asked about at computed jumps and
    // commands built at run time: a quest without them needs no index.
    const bool followsFlow
        = !outline.builtCommands().isEmpty()
          || std::any_of(outline.jumps().begin(),
                         outline.jumps().end(),
                         [](const QuestOutline::Jump &jump) { return jump.dynamic; });
    const QList<QuestOutline::Store> &stores = outline.stores();
    for (qsizetype i = 0; i < stores.size(); ++i) {
        const QuestOutline::Store &store = stores[i];
        if (store.name.contains(u'#')) {
            m_openMasks.append(QuestOutline::targetPattern(store.name));
            continue;
        }
        QString key = UrqText::key(store.name);
        // `inv_X = 2` sets the count of the item X, read as `x` too.
        if (key.startsWith(QLatin1String("inv_"))) {
            openVariable(UrqText::trim(QStringView(key).mid(4)));
            openVariable(key);
            continue;
        }
        if (followsFlow && store.from >= 0)
            m_storesIn[{store.from, key}].append(int(i));
        QString from;
        const Values values = directValues(store, &from);
        if (!from.isEmpty()) {
            m_variables[key].copies.append(from);
            continue;
        }
        if (values.open) {
            openVariable(key);
            continue;
        }
        for (const Value &value : values.values)
            addValue(key, value);
    }
    for (const QuestOutline::Jump &jump : outline.jumps()) {
        if (!followsFlow)
            break;
        if (jump.kind == QuestOutline::JumpKind::Proc && !jump.branch.inCode && jump.from >= 0)
            m_callsIn[jump.from].append(jump.span.start);
    }
    for (const QuestOutline::BuiltCommand &command : outline.builtCommands()) {
        if (!command.branch.inCode && command.from >= 0)
            m_callsIn[command.from].append(command.span.start);
    }
    // Item counts.
    for (const QuestOutline::ItemCommand &item : outline.items()) {
        if (!item.dynamic)
            openVariable(QuestScript::labelKey(item.item));
    }
    // A visit counter named like its label.
    bool countsInLabels = outline.startDialect().countsInLabelVariable();
    for (const QuestOutline::DialectSwitch &change : outline.dialectSwitches())
        countsInLabels = countsInLabels || change.dialect.countsInLabelVariable();
    if (countsInLabels) {
        for (const QuestOutline::Location &location : locations)
            openVariable(location.key);
    }
    // Copies take the values of what they copy, until nothing changes.
    for (;;) {
        bool changed = false;
        for (auto it = m_variables.begin(); it != m_variables.end(); ++it) {
            Variable &variable = it.value();
            if (variable.open)
                continue;
            for (const QString &from : std::as_const(variable.copies)) {
                const Variable *source = this->variable(from);
                if (isOpen(from) || (!source && !isVisited(from))
                    || variable.values.size() > kMaxValues) {
                    variable.open = true;
                    changed = true;
                    break;
                }
                QList<Value> values = source ? source->values : QList<Value>();
                values.append(Value{isVisited(from) ? m_firstLabel : QStringLiteral("0"),
                                    TextSpan{},
                                    Value::Origin::Unset,
                                    false}); // before it is set
                for (const Value &value : std::as_const(values)) {
                    bool known = false;
                    for (const Value &own : std::as_const(variable.values))
                        known = known || own.text == value.text;
                    if (!known) {
                        variable.values.append(value);
                        changed = true;
                    }
                }
            }
        }
        if (!changed)
            break;
    }
}

const QuestTargets::Values &QuestTargets::valuesStoredBy(int store) const
{
    // Read once, when a jump that follows the flow first asks.
    auto it = m_storedBy.constFind(store);
    if (it == m_storedBy.constEnd())
        it = m_storedBy.insert(store, storeValues(m_outline.stores()[store]));
    return *it;
}

const QuestTargets::Variable *QuestTargets::variable(const QString &key) const
{
    const auto it = m_variables.constFind(key);
    return it == m_variables.constEnd() ? nullptr : &*it;
}

bool QuestTargets::isVisited(const QString &key) const
{
    // Locations entered by a click (and the first one, at the start): what
    // `current_loc` and `previous_loc` hold, and `location` in a dialect that
    // sets it on entering. Whatever they name was entered already, so a jump
    // to them reaches nothing new.
    return key == QLatin1String("current_loc") || key == QLatin1String("previous_loc")
           || (m_locationIsVisited && key == QLatin1String("location"));
}

bool QuestTargets::isOpen(const QString &key) const
{
    if (isVisited(key))
        return false;
    if (isSystemVariable(key)
        || (m_outline.splitsTokens() && key.startsWith(QLatin1String("token"))))
        return true;
    const Variable *found = variable(key);
    if (found && found->open)
        return true;
    for (const QString &mask : m_openMasks) {
        if (UrqOps::matchesMask(key, mask))
            return true;
    }
    return false;
}

QuestTargets::Values QuestTargets::storeValues(const QuestOutline::Store &store) const
{
    QString from;
    Values out = directValues(store, &from);
    if (!from.isEmpty()) {
        out = variableAt(from, nullptr);
        for (Value &value : out.values)
            value.certain = false;
    }
    return out;
}

QuestTargets::Values QuestTargets::directValues(const QuestOutline::Store &store,
                                                QString *copyOf) const
{
    Values out;
    switch (store.kind) {
    case QuestOutline::StoreKind::Asked:
        out.open = true;
        return out;
    case QuestOutline::StoreKind::Text:
        if (store.value.contains(u'#'))
            out.open = true;
        else
            out.values.append(
                Value{store.value.toString(), store.span, Value::Origin::Written, true});
        return out;
    case QuestOutline::StoreKind::Expression:
        break;
    }
    if (store.value.contains(u'#')) {
        out.open = true;
    } else if (std::optional<QString> constant = constantOf(store.value)) {
        out.values.append(Value{std::move(*constant), store.span, Value::Origin::Written, true});
    } else if (const int range = randomRange(store.value); range > 0) {
        for (int n = 1; n <= range; ++n)
            out.values.append(Value{QString::number(n), store.span, Value::Origin::Random, true});
    } else if (QString from = plainVariable(store.value); !from.isEmpty()) {
        *copyOf = std::move(from);
    } else {
        out.open = true;
    }
    return out;
}

QuestTargets::Values QuestTargets::globalValues(const QString &key) const
{
    Values out;
    // A variable the quest never sets is set in a way the checker does not
    // follow: anything may be in it.
    out.open = isOpen(key) || (!variable(key) && !isVisited(key));
    // An open part is only a wildcard: its values are never read.
    if (out.open)
        return out;
    if (isVisited(key))
        out.values.append(Value{m_firstLabel, TextSpan{}, Value::Origin::Unset, false});
    else
        out.values.append(Value{QStringLiteral("0"), TextSpan{}, Value::Origin::Unset, false});
    if (const Variable *found = variable(key))
        out.values.append(found->values);
    return out;
}

QuestTargets::Values QuestTargets::variableAt(const QString &key, const Where *where) const
{
    if (!where || isVisited(key) || isOpen(key))
        return globalValues(key);
    const QList<QuestOutline::Store> &stores = m_outline.stores();
    // The last store on the jump's own path above it, and those under an `if`
    // after that one (the code of other buttons runs only when they are chosen).
    int dominator = -1;
    QList<int> maybe;
    const auto found = m_storesIn.constFind({where->from, key});
    if (found != m_storesIn.constEnd()) {
        for (const int i : *found) {
            const QuestOutline::Store &store = stores[i];
            if (store.span.start >= where->position)
                break;
            const bool onPath = (store.branch.id == 0 && !store.branch.inCode)
                                || store.branch.id == where->branch.id;
            if (onPath) {
                dominator = i;
                maybe.clear();
            } else if (!store.branch.inCode) {
                maybe.append(i);
            }
        }
    }
    if (dominator < 0)
        return globalValues(key);
    Values out = valuesStoredBy(dominator);
    bool certain = maybe.isEmpty();
    for (const int i : std::as_const(maybe)) {
        const Values more = valuesStoredBy(i);
        out.open = out.open || more.open;
        out.values.append(more.values);
    }
    // A procedure called on the way may store anything the quest stores.
    for (const int call : m_callsIn.value(where->from)) {
        if (call > stores[dominator].span.start && call < where->position) {
            certain = false;
            const Values anywhere = globalValues(key);
            out.open = out.open || anywhere.open;
            out.values.append(anywhere.values);
            break;
        }
    }
    if (!certain) {
        for (Value &value : out.values)
            value.certain = false;
    }
    return out;
}

void QuestTargets::narrow(Values &values, const QString &key, const Where &where) const
{
    const QuestOutline::Branch &branch = where.branch;
    auto uncertain = [&values] {
        for (Value &value : values.values)
            value.certain = false;
    };
    if (branch.guard < 0) {
        if (branch.depth > 0)
            uncertain();
        return;
    }
    const UrqExpression guard
        = UrqExpression::compile(m_outline.conditions()[branch.guard].written);
    if (guard.isBad() || key.isEmpty()) {
        uncertain();
        return;
    }
    QList<Value> kept;
    for (const Value &value : std::as_const(values.values)) {
        GuardProbe probe(key, valueFromText(value.text));
        bool tooLong = false;
        const bool holds = guard.evaluate(probe, 4096, &tooLong).isTrue() != branch.negated;
        if (probe.others || tooLong) {
            uncertain();
            return;
        }
        if (holds)
            kept.append(value);
    }
    values.values = std::move(kept);
    // An `if` around this one may never let the game come here.
    if (branch.depth > 1)
        uncertain();
}

QuestTargets::Values QuestTargets::valuesOf(QStringView inner, const Where *where) const
{
    Values out;
    auto addUnique = [&out](const Value &value) {
        for (Value &known : out.values) {
            if (known.text == value.text) {
                known.certain = known.certain || value.certain;
                return;
            }
        }
        out.values.append(value);
    };
    if (inner.contains(u'#')) {
        // A name built by an inner substitution: every name it may build,
        // then the values of each.
        const QList<Text> names = combine(inner, where);
        for (const Text &name : names) {
            if (name.masked || name.text.contains(u'#')) {
                out.open = true;
                return out;
            }
            const Values some = valuesOf(name.text, where);
            out.open = out.open || some.open;
            for (Value value : some.values) {
                value.certain = value.certain && names.size() == 1 && name.certain;
                addUnique(value);
            }
            if (out.open || out.values.size() > kMaxValues) {
                out.open = true;
                return out;
            }
        }
        return out;
    }
    if (inner.startsWith(u'%'))
        inner = inner.mid(1);
    if (inner.isEmpty()) {
        out.values.append(Value{QStringLiteral(" "), TextSpan{}, Value::Origin::Written, true});
        return out;
    }
    // One name (most substitutions) is read without compiling anything.
    QString key;
    const QList<QString> tokens = UrqExpression::tokenize(inner);
    const bool name = tokens.size() == 1
                      && (tokens.front().front().isLetter() || tokens.front().front() == u'_');
    const UrqVarRef ref = name ? UrqVarRef::parse(tokens.front()) : UrqVarRef{};
    if (name && ref.kind == UrqVarRef::Kind::Plain && !ref.name.isEmpty()) {
        key = ref.name;
        out = variableAt(key, where);
    } else if (const int range = randomRange(inner); range > 0) {
        for (int n = 1; n <= range; ++n)
            out.values.append(Value{QString::number(n), TextSpan{}, Value::Origin::Random, true});
    } else if (std::optional<QString> constant = constantOf(inner)) {
        out.values.append(Value{*constant, TextSpan{}, Value::Origin::Written, true});
        return out;
    } else {
        out.open = true;
        return out;
    }
    if (where)
        narrow(out, key, *where);
    return out;
}

QList<QuestTargets::Text> QuestTargets::combine(QStringView written, const Where *where) const
{
    QList<Text> texts{Text{}};
    for (const Piece &piece : piecesOf(written)) {
        bool open = piece.unclosed;
        QList<Value> values;
        if (!piece.substituted) {
            values.append(Value{piece.text.toString(), TextSpan{}, Value::Origin::Written, true});
        } else if (!open) {
            Values found = valuesOf(piece.text, where);
            open = found.open;
            values = std::move(found.values);
        }
        if (open || texts.size() * values.size() > kMaxValues) {
            for (Text &text : texts) {
                if (!text.masked)
                    text.text = escapedForMask(text.text);
                text.text += u'*';
                text.masked = true;
            }
            // A mask keeps the values only as wildcards.
            continue;
        }
        QList<Text> next;
        next.reserve(texts.size() * values.size());
        for (const Text &text : std::as_const(texts)) {
            for (const Value &value : std::as_const(values))
                next.append(
                    Text{text.text + (text.masked ? escapedForMask(value.text) : value.text),
                         text.masked,
                         text.certain && value.certain});
        }
        texts = std::move(next);
    }
    return texts;
}

QuestTargets::Target QuestTargets::targetOf(const QList<Text> &texts) const
{
    Target target;
    QSet<QString> seen;
    for (const Text &text : texts) {
        const QString key = QuestScript::labelKey(text.text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        (text.masked ? target.masks : target.keys).append(key);
    }
    return target;
}

QuestTargets::Target QuestTargets::resolve(QStringView written) const
{
    return targetOf(combine(written, nullptr));
}

QuestTargets::Target QuestTargets::resolve(const QuestOutline::Jump &jump) const
{
    // The checker, the reachability and the items ask about the same jumps:
    // each is resolved once.
    const qsizetype index = &jump - m_outline.jumps().constData();
    const bool ours = index >= 0 && index < m_outline.jumps().size();
    if (ours) {
        const auto known = m_resolved.constFind(int(index));
        if (known != m_resolved.constEnd())
            return *known;
    }
    const Where where{jump.from, jump.span.start, jump.branch};
    Target target = targetOf(combine(jump.written, jump.from >= 0 ? &where : nullptr));
    if (ours)
        m_resolved.insert(int(index), target);
    return target;
}

QStringList QuestTargets::commandsOf(const QuestOutline::BuiltCommand &command) const
{
    const Where where{command.from, command.span.start, command.branch};
    QStringList out;
    for (const Text &text : combine(command.written, command.from >= 0 ? &where : nullptr)) {
        if (text.masked)
            return {};
        out.append(text.text);
    }
    return out;
}

bool QuestTargets::single(QStringView written, Single *out)
{
    const QList<Piece> pieces = piecesOf(written);
    qsizetype substituted = -1;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].substituted)
            continue;
        if (substituted >= 0 || pieces[i].unclosed)
            return false;
        substituted = i;
    }
    if (substituted < 0)
        return false;
    *out = Single{};
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == substituted)
            out->inner = pieces[i].text.toString();
        else
            (i < substituted ? out->before : out->after) += pieces[i].text;
    }
    return true;
}

QList<QuestTargets::Stored> QuestTargets::missing(const QuestOutline::Jump &jump) const
{
    Single parts;
    if (!single(jump.written, &parts))
        return {};
    QStringView inner = parts.inner;
    if (inner.startsWith(u'%'))
        inner = inner.mid(1);
    const QString key = inner.contains(u'#') ? QString() : plainVariable(inner);
    if (!key.isEmpty() && isVisited(key))
        return {};
    const Where where{jump.from, jump.span.start, jump.branch};
    const Values values = valuesOf(parts.inner, jump.from >= 0 ? &where : nullptr);
    if (values.open)
        return {};
    QList<Stored> out;
    for (const Value &value : values.values) {
        // 0 and "" are how quests clear a stored name, not a name; code kept
        // for a button (`act = "inv+ Меч"`) is no name either.
        if (value.origin == Value::Origin::Unset || value.text.isEmpty()
            || value.text == QLatin1String("0")
            || QuestOutline::looksLikeCode(UrqText::trimmed(value.text)))
            continue;
        const QString label = QuestScript::labelKey(parts.before + value.text + parts.after);
        if (m_outline.locationOf(label) < 0)
            out.append(Stored{label, value, key, values.values});
    }
    return out;
}
