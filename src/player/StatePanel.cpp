#include "player/StatePanel.h"

#include "player/GameStateModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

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
    // A double click on a value edits it; on a name it shows the line.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(m_model,
            &GameStateModel::valueEdited,
            this,
            [this](GameState::Group group, const QString &name, const QString &value) {
                Q_EMIT stateSet(
                    group == GameState::Inventory ? QStringLiteral("inv_") + name : name, value);
            });
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->header()->setStretchLastSection(true);
    m_view->setToolTip(QStringLiteral("Двойной щелчок по имени - строка квеста, где значение "
                                      "задано; по значению - задать своё"));
    for (int group = 0; group < GameState::GroupCount; ++group) {
        // The variables, often many, start folded.
        if (group != GameState::Variables)
            m_view->expand(m_proxy->index(group, 0));
    }
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const int line = index.data(GameStateModel::LineRole).toInt();
        if (line > 0 && index.column() == GameStateModel::NameColumn)
            Q_EMIT lineRequested(line);
    });

    layout->addWidget(caption);
    layout->addWidget(m_txtFilter);
    auto *add = new QPushButton(QStringLiteral("Добавить..."), this);
    add->setObjectName(QStringLiteral("cmdStateAdd"));
    add->setToolTip(QStringLiteral("Задать переменную или число предметов"));
    connect(add, &QPushButton::clicked, this, &StatePanel::addRequested);
    layout->addWidget(m_view, 1);
    layout->addWidget(add, 0, Qt::AlignLeft);
    fitCaptions();
}

void StatePanel::update(const GameState &state)
{
    m_model->update(state);
    fitCaptions();
}

void StatePanel::fitCaptions()
{
    // The groups' captions ("Переменные (120)") and the columns' are never cut:
    // the name column grows to the widest, the panel keeps room for both.
    const QFontMetrics metrics = m_view->fontMetrics();
    const int padding = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    int widest = metrics.horizontalAdvance(
        m_model->headerData(GameStateModel::NameColumn, Qt::Horizontal, Qt::DisplayRole)
            .toString());
    // The groups' captions are bold.
    QFont bold = m_view->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    for (int group = 0; group < GameState::GroupCount; ++group)
        widest = std::max(widest,
                          boldMetrics.horizontalAdvance(m_model->index(group, 0).data().toString())
                              + m_view->indentation());
    const int nameWidth = widest + padding;
    QHeaderView *header = m_view->header();
    if (header->sectionSize(GameStateModel::NameColumn) < nameWidth)
        header->resizeSection(GameStateModel::NameColumn, nameWidth);
    const int valueWidth
        = metrics.horizontalAdvance(
              m_model->headerData(GameStateModel::ValueColumn, Qt::Horizontal, Qt::DisplayRole)
                  .toString())
          + padding;
    setMinimumWidth(nameWidth + valueWidth + 2 * m_view->frameWidth()
                    + m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void StatePanel::clear()
{
    m_model->clear();
    fitCaptions();
}
