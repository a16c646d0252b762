#pragma once

#include "player/GameState.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

// The state panel's tree: the four groups of GameState, each with its entries
// (name, value). update() changes only what changed, so a game of ten
// thousand variables stays quick, and marks the entries the last step changed.
class GameStateModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, ValueColumn, ColumnCount };
    // An entry's source line (int, 0 for none).
    static constexpr int LineRole = Qt::UserRole;
    // True for an entry the last update changed or added.
    static constexpr int ChangedRole = Qt::UserRole + 1;

    explicit GameStateModel(QObject *parent = nullptr);

    void update(const GameState &state);
    // Empties every group (a new game).
    void clear();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The value of a variable and the count of an item can be edited: the
    // model keeps what it shows and reports the edit (see valueEdited()).
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The author typed `value` for an entry of `group` named `name`.
    void valueEdited(GameState::Group group, const QString &name, const QString &value);

private:
    struct Group
    {
        QList<GameState::Entry> rows;
        QHash<QString, int> rowOf; // by name
        QSet<QString> changed;
    };
    void updateGroup(int group, const QList<GameState::Entry> &next);
    void replaceGroup(int group, const QList<GameState::Entry> &next);
    void emitRowChanged(int group, int row);

    Group m_groups[GameState::GroupCount];
};
