#include "analysis/QuestTargets.h"

#include "urq/QuestOutline.h"
#include "urq/UrqExpression.h"
#include "urq/UrqText.h"
#include "urq/UrqValue.h"

#include <QSet>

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
        QStringLiteral("urq_mode"),
        QStringLiteral("tokens_delim"),
        QStringLiteral("tokens_num"),
        QStringLiteral("urqw_title"),
        QStringLiteral("urqw_version"),
        QStringLiteral("urqw_game_ifid"),
        QStringLiteral("location"),
        QStringLiteral("urq_type"),
        QStringLiteral("quest_path"),
        QStringLiteral("common"),
    };
    return key.startsWith(QLatin1String("count_")) || names.contains(key);
}

// Locations entered by a click (and the first one, at the start): what
// `current_loc` and `previous_loc` hold. Whatever they name was entered
// already, so a jump to them reaches nothing new.
bool isVisitedLocation(const QString &key)
{
    return key == QLatin1String("current_loc") || key == QLatin1String("previous_loc");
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

    auto openVariable = [this](const QString &key) {
        m_variables[key].open = true;
    };
    auto addValue = [this](const QString &key, QString text, TextSpan span) {
        Variable &variable = m_variables[key];
        if (variable.open)
            return;
        for (const Value &value : std::as_const(variable.values)) {
            if (value.text == text)
                return;
        }
        if (variable.values.size() >= kMaxValues) {
            variable.open = true;
            return;
        }
        variable.values.append(Value{std::move(text), span});
    };

    for (const QuestOutline::Store &store : outline.stores()) {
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
        switch (store.kind) {
        case QuestOutline::StoreKind::Asked:
            openVariable(key);
            break;
        case QuestOutline::StoreKind::Text:
            if (store.value.contains(u'#'))
                openVariable(key);
            else
                addValue(key, store.value.toString(), store.span);
            break;
        case QuestOutline::StoreKind::Expression:
            if (store.value.contains(u'#')) {
                openVariable(key);
            } else if (std::optional<QString> constant = constantOf(store.value)) {
                addValue(key, std::move(*constant), store.span);
            } else if (const QString from = plainVariable(store.value); !from.isEmpty()) {
                m_variables[key].copies.append(from);
            } else {
                openVariable(key);
            }
            break;
        }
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
                if (isOpen(from) || (!source && !isVisitedLocation(from))
                    || variable.values.size() > kMaxValues) {
                    variable.open = true;
                    changed = true;
                    break;
                }
                QList<Value> values = source ? source->values : QList<Value>();
                values.append(Value{isVisitedLocation(from) ? m_firstLabel : QStringLiteral("0"),
                                    TextSpan{}}); // before it is set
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

const QuestTargets::Variable *QuestTargets::variable(const QString &key) const
{
    const auto it = m_variables.constFind(key);
    return it == m_variables.constEnd() ? nullptr : &*it;
}

bool QuestTargets::isOpen(const QString &key) const
{
    if (isVisitedLocation(key))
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

QStringList QuestTargets::valuesOf(QStringView inner, bool *open) const
{
    *open = false;
    if (inner.contains(u'#')) {
        *open = true;
        return {};
    }
    if (inner.startsWith(u'%'))
        inner = inner.mid(1);
    if (inner.isEmpty())
        return {QStringLiteral(" ")};
    if (std::optional<QString> constant = constantOf(inner))
        return {*constant};
    const QList<QString> tokens = UrqExpression::tokenize(inner);
    if (tokens.size() == 1) {
        const UrqVarRef ref = UrqVarRef::parse(tokens.front());
        if (ref.kind == UrqVarRef::Kind::Random && ref.ranged && std::isfinite(ref.range)
            && ref.range >= 1 && ref.range <= kMaxRandomRange) {
            QStringList values;
            for (int n = 1; n <= int(ref.range); ++n)
                values.append(QString::number(n));
            return values;
        }
        const QString key = plainVariable(inner);
        if (!key.isEmpty()) {
            // A variable the quest never sets is set in a way the checker
            // does not follow: anything may be in it.
            *open = isOpen(key) || (!variable(key) && !isVisitedLocation(key));
            QStringList values;
            if (isVisitedLocation(key))
                values.append(m_firstLabel);
            else
                values.append(QStringLiteral("0")); // before it is set
            if (const Variable *found = variable(key)) {
                for (const Value &value : found->values)
                    values.append(value.text);
            }
            return values;
        }
    }
    *open = true;
    return {};
}

QuestTargets::Target QuestTargets::resolve(QStringView written) const
{
    // Every combination of the pieces' values; an open piece becomes `*` of a mask.
    struct Partial
    {
        QString text;
        bool open = false;
    };
    QList<Partial> partials{Partial{}};
    for (const Piece &piece : piecesOf(written)) {
        bool open = piece.unclosed;
        QStringList values;
        if (!piece.substituted)
            values.append(piece.text.toString());
        else if (!open)
            values = valuesOf(piece.text, &open);
        if (open || partials.size() * values.size() > kMaxValues) {
            for (Partial &partial : partials) {
                partial.text = escapedForMask(partial.text) + u'*';
                partial.open = true;
            }
            // A mask keeps the values only as wildcards.
            continue;
        }
        QList<Partial> next;
        next.reserve(partials.size() * values.size());
        for (const Partial &partial : std::as_const(partials)) {
            for (const QString &value : std::as_const(values))
                next.append(Partial{partial.text + (partial.open ? escapedForMask(value) : value),
                                    partial.open});
        }
        partials = std::move(next);
    }
    Target target;
    QSet<QString> seen;
    for (const Partial &partial : std::as_const(partials)) {
        const QString key = QuestScript::labelKey(partial.text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        (partial.open ? target.masks : target.keys).append(key);
    }
    return target;
}

QList<QuestTargets::Stored> QuestTargets::missing(QStringView written) const
{
    const QList<Piece> pieces = piecesOf(written);
    qsizetype substituted = -1;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].substituted)
            continue;
        if (substituted >= 0 || pieces[i].unclosed)
            return {};
        substituted = i;
    }
    if (substituted < 0)
        return {};
    QStringView inner = pieces[substituted].text;
    if (inner.startsWith(u'%'))
        inner = inner.mid(1);
    const QString key = plainVariable(inner);
    if (key.isEmpty() || isOpen(key) || isVisitedLocation(key))
        return {};
    const Variable *found = variable(key);
    if (!found)
        return {};
    QString before;
    QString after;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        (i < substituted ? before : after) += pieces[i].substituted ? QString() : pieces[i].text;
    QList<Stored> out;
    for (const Value &value : found->values) {
        // 0 and "" are how quests clear a stored name, not a name; code kept
        // for a button (`act = "inv+ Меч"`) is no name either.
        if (value.text.isEmpty() || value.text == QLatin1String("0") || value.span.length == 0
            || QuestOutline::looksLikeCode(UrqText::trimmed(value.text)))
            continue;
        const QString label = QuestScript::labelKey(before + value.text + after);
        if (m_outline.locationOf(label) < 0)
            out.append(Stored{label, value.span});
    }
    return out;
}
