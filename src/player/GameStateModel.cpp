#include "player/GameStateModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace {

constexpr quintptr kGroupId = 0; // a group's own index; entries carry group + 1

} // namespace

GameStateModel::GameStateModel(QObject *parent)
    : QAbstractItemModel(parent)
{}

QModelIndex GameStateModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < GameState::GroupCount ? createIndex(row, column, kGroupId) : QModelIndex();
    if (parent.internalId() != kGroupId)
        return {};
    if (row >= m_groups[parent.row()].rows.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GameStateModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kGroupId)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupId);
}

int GameStateModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return GameState::GroupCount;
    if (parent.internalId() != kGroupId || parent.column() != 0)
        return 0;
    return int(m_groups[parent.row()].rows.size());
}

int GameStateModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant GameStateModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == kGroupId) {
        const Group &group = m_groups[index.row()];
        if (role == Qt::DisplayRole && index.column() == NameColumn)
            return QStringLiteral("%1 (%2)")
                .arg(GameState::groupName(GameState::Group(index.row())))
                .arg(group.rows.size());
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    const Group &group = m_groups[index.internalId() - 1];
    const GameState::Entry &entry = group.rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == NameColumn ? entry.name : entry.value;
    case Qt::ToolTipRole:
        return entry.line > 0 ? QStringLiteral("Строка %1 (двойной щелчок - показать в редакторе)")
                                    .arg(entry.line)
                              : QVariant();
    case Qt::BackgroundRole:
        return group.changed.contains(entry.name) ? QBrush(QColor(255, 236, 150)) : QVariant();
    case LineRole:
        return entry.line;
    case ChangedRole:
        return group.changed.contains(entry.name);
    default:
        return {};
    }
}

Qt::ItemFlags GameStateModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (index.isValid() && index.internalId() != kGroupId && index.column() == ValueColumn) {
        const int group = int(index.internalId() - 1);
        if (group == GameState::Variables || group == GameState::Inventory)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool GameStateModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int group = int(index.internalId() - 1);
    const GameState::Entry &entry = m_groups[group].rows[index.row()];
    if (value.toString() == entry.value)
        return false;
    Q_EMIT valueEdited(GameState::Group(group), entry.name, value.toString());
    return true;
}

QVariant GameStateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? QStringLiteral("Имя") : QStringLiteral("Значение");
}

void GameStateModel::clear()
{
    for (int g = 0; g < GameState::GroupCount; ++g)
        replaceGroup(g, {});
}

void GameStateModel::update(const GameState &state)
{
    for (int g = 0; g < GameState::GroupCount; ++g)
        updateGroup(g, state.groups[g]);
}

void GameStateModel::emitRowChanged(int group, int row)
{
    const QModelIndex parent = index(group, 0);
    Q_EMIT dataChanged(index(row, 0, parent), index(row, ColumnCount - 1, parent));
}

void GameStateModel::updateGroup(int g, const QList<GameState::Entry> &next)
{
    Group &group = m_groups[g];
    // Entries only added, the old ones in their old order (variables, visits
    // and mostly the inventory): changed in place. Anything else is listed anew.
    int found = 0;
    int lastOld = -1;
    bool inOrder = true;
    for (const GameState::Entry &entry : next) {
        const int old = group.rowOf.value(entry.name, -1);
        if (old < 0)
            continue;
        ++found;
        inOrder = inOrder && old > lastOld;
        lastOld = old;
    }
    if (!inOrder || found != group.rows.size()) {
        replaceGroup(g, next);
        return;
    }

    const QSet<QString> before = std::exchange(group.changed, {});
    const QModelIndex parent = index(g, 0);
    bool inserted = false;
    for (int row = 0; row < next.size(); ++row) {
        const GameState::Entry &entry = next[row];
        if (row < group.rows.size() && group.rows[row].name == entry.name) {
            if (group.rows[row] == entry) {
                if (before.contains(entry.name))
                    emitRowChanged(g, row); // no longer marked
                continue;
            }
            group.rows[row] = entry;
            group.changed.insert(entry.name);
            emitRowChanged(g, row);
            continue;
        }
        beginInsertRows(parent, row, row);
        group.rows.insert(row, entry);
        group.changed.insert(entry.name);
        endInsertRows();
        inserted = true;
    }
    if (inserted) {
        group.rowOf.clear();
        group.rowOf.reserve(group.rows.size());
        for (int row = 0; row < group.rows.size(); ++row)
            group.rowOf.insert(group.rows[row].name, row);
        Q_EMIT dataChanged(parent, parent); // the count in the group's caption
    }
}

void GameStateModel::replaceGroup(int g, const QList<GameState::Entry> &next)
{
    Group &group = m_groups[g];
    QSet<QString> changed;
    for (const GameState::Entry &entry : next) {
        const int old = group.rowOf.value(entry.name, -1);
        if (old < 0 || !(group.rows[old] == entry))
            changed.insert(entry.name);
    }
    const QModelIndex parent = index(g, 0);
    if (!group.rows.isEmpty()) {
        beginRemoveRows(parent, 0, int(group.rows.size()) - 1);
        group.rows.clear();
        group.rowOf.clear();
        endRemoveRows();
    }
    group.changed = changed;
    if (!next.isEmpty()) {
        beginInsertRows(parent, 0, int(next.size()) - 1);
        group.rows = next;
        group.rowOf.reserve(next.size());
        for (int row = 0; row < next.size(); ++row)
            group.rowOf.insert(next[row].name, row);
        endInsertRows();
    }
    Q_EMIT dataChanged(parent, parent);
}
