#include "playtest/FrmExplore.h"

#include "playtest/ExploreOutput.h"
#include "playtest/ResultList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLineRole = Qt::UserRole; // the entry's quest line, 0 for none

QString where(const QString &location)
{
    return location.isEmpty() ? QStringLiteral("до первой метки")
                              : QStringLiteral("«%1»").arg(location);
}

} // namespace

FrmExplore::FrmExplore(QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_lblSummary(new QLabel(this))
    , m_prgStates(new QProgressBar(this))
    , m_cmdCancel(new QPushButton(QStringLiteral("Отмена"), this))
    , m_lstResults(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmExplore"));
    setWindowTitle(QStringLiteral("Все пути"));
    resize(900, 360);
    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    m_lblSummary->setTextFormat(Qt::PlainText);
    m_lblSummary->setWordWrap(true);
    m_prgStates->setObjectName(QStringLiteral("prgStates"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmExplore::cancelRequested);

    setUpResultList(m_lstResults);
    connect(m_lstResults, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const int line = item ? item->data(0, kLineRole).toInt() : 0;
        if (line > 0)
            Q_EMIT lineChosen(line);
    });

    auto *progress = new QHBoxLayout;
    progress->addWidget(m_prgStates, 1);
    progress->addWidget(m_cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_lblSummary);
    layout->addLayout(progress);
    layout->addWidget(m_lstResults, 1);
}

void FrmExplore::showRunning(qint64 maxStates)
{
    setWindowTitle(QStringLiteral("Все пути"));
    m_lblSummary->setText(QStringLiteral("Проходятся все пути игры..."));
    // The bar counts in thousands: a million states fits an int many times over.
    m_prgStates->setRange(0, int(std::max<qint64>(1, maxStates / 1000)));
    m_prgStates->setValue(0);
    m_prgStates->show();
    m_cmdCancel->show();
    m_lstResults->clear();
}

void FrmExplore::setStatesFound(qint64 states)
{
    m_prgStates->setValue(int(std::min<qint64>(states / 1000, m_prgStates->maximum())));
    m_lblSummary->setText(
        QStringLiteral("Проходятся все пути игры: найдено состояний %1...").arg(states));
}

QString FrmExplore::titleFor(const Explore::Report &report)
{
    return QStringLiteral("Все пути - %1: ошибок %2, ловушек %3, не достигнуто меток %4 из %5")
        .arg(report.complete ? QStringLiteral("полный поиск") : QStringLiteral("неполный поиск"))
        .arg(report.faults.size())
        .arg(report.traps.size())
        .arg(report.labels.size() - report.reachedLabels())
        .arg(report.labels.size());
}

void FrmExplore::showReport(const Explore::Report &report)
{
    setWindowTitle(titleFor(report));
    m_prgStates->hide();
    m_cmdCancel->hide();
    QString summary = QStringLiteral("Состояний: %1, переходов: %2. Метки: достигнуто %3 из %4. "
                                     "Строки с командами: выполнено %5 из %6.")
                          .arg(report.states)
                          .arg(report.transitions)
                          .arg(report.reachedLabels())
                          .arg(report.labels.size())
                          .arg(report.commandLines - report.unexecutedLines.size())
                          .arg(report.commandLines);
    summary
        += report.complete
               ? QStringLiteral(" Поиск полный.")
               : QStringLiteral(" Поиск неполный: %1.").arg(ExploreOutput::incompleteText(report));
    m_lblSummary->setText(summary);

    m_lstResults->clear();
    QList<QTreeWidgetItem *> items;
    auto add = [&](int line, const QString &kind, const QString &message) {
        auto *item
            = new QTreeWidgetItem({line > 0 ? QString::number(line) : QString(), kind, message});
        item->setData(0, kLineRole, line);
        item->setToolTip(2, message);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    };
    for (const Explore::Fault &fault : report.faults)
        add(fault.line,
            RandomTest::kindText(fault.kind),
            QStringLiteral("%1: %2; кратчайший путь: %3")
                .arg(where(fault.location), fault.message, ExploreOutput::pathText(fault.path)));
    for (const Explore::Trap &trap : report.traps)
        add(trap.line,
            QStringLiteral("ловушка"),
            QStringLiteral("%1: закончить игру отсюда нельзя; вход - «%2» в %3; путь: %4")
                .arg(where(trap.location),
                     trap.choice,
                     where(trap.fromLocation),
                     ExploreOutput::pathText(trap.path)));
    const QString proved = ExploreOutput::provedText(report);
    for (const Explore::Label &label : report.labels) {
        if (!label.reached)
            add(label.line,
                QStringLiteral("не достигнута"),
                QStringLiteral("метка «%1»: %2")
                    .arg(label.name,
                         proved.isEmpty() ? QStringLiteral("поиск сюда не дошёл") : proved));
    }
    for (const Explore::Ending &ending : report.endings)
        add(ending.line,
            QStringLiteral("концовка"),
            QStringLiteral("%1: %2; кратчайший путь: %3")
                .arg(where(ending.location),
                     ending.quit ? QStringLiteral("quit") : QStringLiteral("выбирать нечего"),
                     ExploreOutput::pathText(ending.path)));
    for (const Explore::Branch &branch : report.branches)
        add(branch.line,
            QStringLiteral("условие"),
            branch.thenTaken ? QStringLiteral("условие ни разу не было ложно")
                             : QStringLiteral("условие ни разу не было истинно"));
    for (int line : report.unexecutedLines)
        add(line,
            QStringLiteral("не выполнялась"),
            QStringLiteral("ни один путь не выполняет строку"));
    if (items.isEmpty())
        add(0, QString(), QStringLiteral("Ничего не найдено"));
    m_lstResults->addTopLevelItems(items);
    m_lstResults->resizeColumnToContents(0);
    m_lstResults->resizeColumnToContents(1);
    m_lstResults->setCurrentItem(items.first());
}
