#include "player/GameState.h"

#include "player/UrqEngine.h"
#include "urq/UrqText.h"

namespace {

QString shownValue(const UrqValue &value)
{
    return value.isString() ? u'"' + value.stringValue() + u'"' : value.displayText();
}

} // namespace

QString GameState::groupName(Group group)
{
    switch (group) {
    case Location:
        return QStringLiteral("Локация");
    case Inventory:
        return QStringLiteral("Инвентарь");
    case Visits:
        return QStringLiteral("Посещения");
    case Variables:
        return QStringLiteral("Переменные");
    case GroupCount:
        break;
    }
    return QString();
}

GameState GameState::of(UrqEngine &engine)
{
    GameState state;
    const QList<UrqEngine::VariableState> variables = engine.variables();
    QList<Entry> &vars = state.groups[Variables];
    vars.reserve(variables.size());
    QHash<QString, const UrqEngine::VariableState *> byName;
    byName.reserve(variables.size());
    for (const UrqEngine::VariableState &v : variables) {
        vars.append(Entry{v.name, shownValue(v.value), v.line});
        byName.insert(v.name, &v);
    }
    for (const char *name : {"current_loc", "previous_loc"}) {
        const QString key = QLatin1String(name);
        const UrqEngine::VariableState *v = byName.value(key);
        state.groups[Location].append(
            Entry{key, v ? shownValue(v->value) : QStringLiteral("0"), v ? v->line : 0});
    }
    for (const UrqInventory::Item &item : engine.inventory())
        state.groups[Inventory].append(Entry{item.name, UrqText::displayNumber(item.count), 0});
    // Visits are counted in the dialect's variable of each label.
    const UrqDialect dialect = engine.dialect();
    for (const QString &label : engine.script().labelNames()) {
        const UrqEngine::VariableState *v = byName.value(dialect.visitCounter(label));
        if (v && v->value.isNumber() && v->value.toNumber() > 0)
            state.groups[Visits].append(Entry{label, v->value.displayText(), v->line});
    }
    return state;
}
