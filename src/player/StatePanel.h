#pragma once

#include <QWidget>

struct GameState;
class GameStateModel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

// "Состояние": the game's location, inventory, visits and variables beside the
// player's screen, a filter by name above them, and what the last step changed
// marked. A double-click on an entry asks for the quest line that set it last.
class StatePanel : public QWidget
{
    Q_OBJECT

public:
    explicit StatePanel(QWidget *parent = nullptr);

    void update(const GameState &state);
    void clear();
    GameStateModel *model() const { return m_model; }
    QTreeView *view() const { return m_view; }

Q_SIGNALS:
    void lineRequested(int sourceLine);
    // The author set a variable or an item's count ("inv_ITEM"), by editing
    // its value (a double click on it) or with "Добавить...".
    void stateSet(const QString &name, const QString &value);
    void addRequested();

private:
    void fitCaptions();

    GameStateModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QLineEdit *m_txtFilter = nullptr;
    QTreeView *m_view = nullptr;
};
