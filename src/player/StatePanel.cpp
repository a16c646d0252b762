#include "player/StatePanel.h"

#include "player/GameStateModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

StatePanel::StatePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wState"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("Состояние"), this);
    caption->setObjectName(QStringLiteral("lblState"));
    m_txtFilter = new QLineEdit(this);
    m_txtFilter->setObjectName(QStringLiteral("txtStateFilter"));
    m_txtFilter->setPlaceholderText(QStringLiteral("Фильтр по имени"));
    m_txtFilter->setClearButtonEnabled(true);

    m_model = new GameStateModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(GameStateModel::NameColumn);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setRecursiveFilteringEnabled(true);
    connect(m_txtFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_proxy->setFilterFixedString(text);
        if (!text.isEmpty())
            m_view->expandAll();
    });

    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("tvState"));
    m_view->setModel(m_proxy);
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->header()->setStretchLastSection(true);
    m_view->setToolTip(QStringLiteral("Двойной щелчок - строка квеста, где значение задано"));
    for (int group = 0; group < GameState::GroupCount; ++group) {
        // The variables, often many, start folded.
        if (group != GameState::Variables)
            m_view->expand(m_proxy->index(group, 0));
    }
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const int line = index.data(GameStateModel::LineRole).toInt();
        if (line > 0)
            Q_EMIT lineRequested(line);
    });

    layout->addWidget(caption);
    layout->addWidget(m_txtFilter);
    layout->addWidget(m_view, 1);
}

void StatePanel::update(const GameState &state)
{
    m_model->update(state);
}

void StatePanel::clear()
{
    m_model->clear();
}
