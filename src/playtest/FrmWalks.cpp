#include "playtest/FrmWalks.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kOutcomeRole = Qt::UserRole; // the outcome's index, -1 for none

} // namespace

FrmWalks::FrmWalks(QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_lstWalks(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmWalks"));
    setWindowTitle(QStringLiteral("Прохождения"));
    resize(900, 320);
    m_lstWalks->setObjectName(QStringLiteral("lstWalks"));
    m_lstWalks->setColumnCount(3);
    m_lstWalks->setHeaderLabels(
        {QStringLiteral("Прохождение"), QStringLiteral("Итог"), QStringLiteral("Сообщение")});
    m_lstWalks->setRootIsDecorated(false);
    m_lstWalks->setUniformRowHeights(true);
    m_lstWalks->setAllColumnsShowFocus(true);
    m_lstWalks->header()->setStretchLastSection(true);
    m_lstWalks->setToolTip(QStringLiteral("Двойной щелчок: по сообщению - строка квеста, где "
                                          "стояла игра; по имени - само прохождение"));
    connect(m_lstWalks, &QTreeWidget::itemActivated, this, &FrmWalks::choose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lstWalks);
}

void FrmWalks::showRunning(int walks)
{
    setWindowTitle(QStringLiteral("Прохождения - идёт проверка"));
    showMessage(QStringLiteral("Проигрываются прохождения: %1...").arg(walks));
}

void FrmWalks::showMessage(const QString &text)
{
    m_outcomes.clear();
    m_lstWalks->clear();
    auto *item = new QTreeWidgetItem({QString(), QString(), text});
    item->setData(0, kOutcomeRole, -1);
    m_lstWalks->addTopLevelItem(item);
}

void FrmWalks::showOutcomes(const QList<WalkOutcome> &outcomes)
{
    // Failures first, each kind in the order of the files.
    m_outcomes.clear();
    for (bool passed : {false, true}) {
        for (const WalkOutcome &outcome : outcomes) {
            if ((outcome.result.status == WalkResult::Status::Pass) == passed)
                m_outcomes.append(outcome);
        }
    }
    int failed = 0;
    m_lstWalks->clear();
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = 0; i < m_outcomes.size(); ++i) {
        const WalkOutcome &outcome = m_outcomes[i];
        const WalkResult &result = outcome.result;
        const QString name = QFileInfo(outcome.path).fileName();
        QStringList columns;
        switch (result.status) {
        case WalkResult::Status::Pass:
            columns
                = {name, QStringLiteral("пройдено"), QStringLiteral("шагов: %1").arg(result.steps)};
            break;
        case WalkResult::Status::Fail:
            ++failed;
            columns = {QStringLiteral("%1:%2").arg(name).arg(result.line),
                       QStringLiteral("не пройдено"),
                       QStringLiteral("%1 (локация \"%2\", строка квеста %3)")
                           .arg(result.message, result.location)
                           .arg(result.questLine)};
            break;
        case WalkResult::Status::Unreadable:
            ++failed;
            columns = {result.line > 0 ? QStringLiteral("%1:%2").arg(name).arg(result.line) : name,
                       QStringLiteral("не читается"),
                       result.message};
            break;
        }
        auto *item = new QTreeWidgetItem(columns);
        item->setData(0, kOutcomeRole, int(i));
        item->setToolTip(2, columns[2]);
        item->setIcon(1,
                      style()->standardIcon(result.status == WalkResult::Status::Pass
                                                ? QStyle::SP_DialogApplyButton
                                                : QStyle::SP_MessageBoxCritical));
        items.append(item);
    }
    setWindowTitle(QStringLiteral("Прохождения - пройдено: %1, не пройдено: %2")
                       .arg(m_outcomes.size() - failed)
                       .arg(failed));
    m_lstWalks->addTopLevelItems(items);
    m_lstWalks->resizeColumnToContents(0);
    m_lstWalks->resizeColumnToContents(1);
    if (!items.isEmpty())
        m_lstWalks->setCurrentItem(items.first());
}

void FrmWalks::choose(QTreeWidgetItem *item, int column)
{
    const int index = item ? item->data(0, kOutcomeRole).toInt() : -1;
    if (index < 0 || index >= m_outcomes.size())
        return;
    const WalkOutcome &outcome = m_outcomes[index];
    if (column != 0 && outcome.result.status == WalkResult::Status::Fail
        && outcome.result.questLine > 0) {
        Q_EMIT questLineChosen(outcome.result.questLine);
        return;
    }
    Q_EMIT walkChosen(outcome.path);
}
