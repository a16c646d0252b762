#include "playtest/FrmRandomTest.h"

#include "playtest/RandomTestOutput.h"
#include "playtest/ResultList.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLineRole = Qt::UserRole;      // the entry's quest line, 0 for none
constexpr int kFaultRole = Qt::UserRole + 1; // the fault's index, -1 for other entries

} // namespace

FrmRandomTest::FrmRandomTest(QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_spnRuns(new QSpinBox(this))
    , m_spnSteps(new QSpinBox(this))
    , m_spnSeed(new QSpinBox(this))
    , m_cboChoices(new QComboBox(this))
    , m_spnJobs(new QSpinBox(this))
    , m_cmdStart(new QPushButton(QStringLiteral("Начать"), this))
    , m_lblSummary(new QLabel(this))
    , m_prgGames(new QProgressBar(this))
    , m_cmdCancel(new QPushButton(QStringLiteral("Отмена"), this))
    , m_lstResults(new QTreeWidget(this))
    , m_cmdReplay(new QPushButton(QStringLiteral("Воспроизвести"), this))
{
    setObjectName(QStringLiteral("frmRandomTest"));
    setWindowTitle(QStringLiteral("Случайные прогоны"));
    resize(900, 360);

    // The options, with the limits `tarvel-cli randomtest` sets.
    auto spin = [this](QSpinBox *box, const char *name, int from, int to) {
        box->setObjectName(QLatin1String(name));
        box->setRange(from, to);
        connect(box, &QSpinBox::valueChanged, this, &FrmRandomTest::optionsChanged);
    };
    spin(m_spnRuns, "spnRuns", 1, 100000000);
    spin(m_spnSteps, "spnSteps", 0, 1000000);
    spin(m_spnSeed, "spnSeed", -1000000000, 1000000000);
    spin(m_spnJobs, "spnJobs", 0, 1024);
    m_spnJobs->setSpecialValueText(QStringLiteral("по числу ядер"));
    m_cboChoices->setObjectName(QStringLiteral("cboChoices"));
    m_cboChoices->addItems({QStringLiteral("случайно"), QStringLiteral("направленно")});
    m_cboChoices->setToolTip(QStringLiteral("Направленно: чаще выбирать то, что прошлые игры "
                                            "видели реже"));
    connect(m_cboChoices, &QComboBox::currentIndexChanged, this, &FrmRandomTest::optionsChanged);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    connect(m_cmdStart, &QPushButton::clicked, this, &FrmRandomTest::startRequested);
    // Two rows, so that the window keeps its width.
    auto *counts = new QHBoxLayout;
    auto *ways = new QHBoxLayout;
    auto field = [this](QHBoxLayout *row, const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box);
    };
    field(counts, QStringLiteral("Игр:"), m_spnRuns);
    field(counts, QStringLiteral("Выборов в игре:"), m_spnSteps);
    field(counts, QStringLiteral("Затравка:"), m_spnSeed);
    counts->addStretch(1);
    field(ways, QStringLiteral("Выбор:"), m_cboChoices);
    field(ways, QStringLiteral("Потоков:"), m_spnJobs);
    ways->addStretch(1);
    ways->addWidget(m_cmdStart);
    auto *fields = new QVBoxLayout;
    fields->addLayout(counts);
    fields->addLayout(ways);

    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    m_lblSummary->setTextFormat(Qt::PlainText);
    m_lblSummary->setWordWrap(true);
    m_prgGames->setObjectName(QStringLiteral("prgGames"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmRandomTest::cancelRequested);

    setUpResultList(m_lstResults);
    connect(m_lstResults, &QTreeWidget::itemActivated, this, &FrmRandomTest::choose);
    connect(m_lstResults, &QTreeWidget::currentItemChanged, this, [this] {
        m_cmdReplay->setEnabled(currentFault() >= 0);
    });

    m_cmdReplay->setObjectName(QStringLiteral("cmdReplay"));
    m_cmdReplay->setEnabled(false);
    connect(m_cmdReplay, &QPushButton::clicked, this, &FrmRandomTest::replayCurrent);

    auto *progress = new QHBoxLayout;
    progress->addWidget(m_prgGames, 1);
    progress->addWidget(m_cmdCancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdReplay);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(fields);
    layout->addWidget(m_lblSummary);
    layout->addLayout(progress);
    layout->addWidget(m_lstResults, 1);
    layout->addLayout(buttons);
}

void FrmRandomTest::setOptions(const RandomTest::Options &options)
{
    const QSignalBlocker runs(m_spnRuns), steps(m_spnSteps), seed(m_spnSeed), choices(m_cboChoices),
        jobs(m_spnJobs);
    m_spnRuns->setValue(options.runs);
    m_spnSteps->setValue(options.steps);
    m_spnSeed->setValue(
        int(std::clamp<qint64>(options.seed, m_spnSeed->minimum(), m_spnSeed->maximum())));
    m_cboChoices->setCurrentIndex(options.guided ? 1 : 0);
    m_spnJobs->setValue(options.jobs);
}

RandomTest::Options FrmRandomTest::chosenOptions(RandomTest::Options options) const
{
    options.runs = m_spnRuns->value();
    options.steps = m_spnSteps->value();
    options.seed = m_spnSeed->value();
    options.guided = m_cboChoices->currentIndex() == 1;
    options.jobs = m_spnJobs->value();
    return options;
}

void FrmRandomTest::showRunning(int games)
{
    setWindowTitle(QStringLiteral("Случайные прогоны"));
    m_lblSummary->setText(QStringLiteral("Играется игр: %1...").arg(games));
    m_prgGames->setRange(0, games);
    m_prgGames->setValue(0);
    m_prgGames->show();
    m_cmdCancel->show();
    m_cmdCancel->setEnabled(true);
    m_lstResults->clear();
    m_cmdReplay->setEnabled(false);
    m_cmdStart->setEnabled(false);
}

void FrmRandomTest::setGamesDone(int games)
{
    m_prgGames->setValue(games);
}

QString FrmRandomTest::titleFor(const RandomTest::Report &report)
{
    return QStringLiteral("Случайные прогоны - ошибок: %1, не пройдено меток: %2 из %3")
        .arg(report.faults.size())
        .arg(report.labels.size() - report.enteredLabels())
        .arg(report.labels.size());
}

void FrmRandomTest::showReport(const RandomTest::Report &report, const JoinedQuest *game)
{
    using namespace RandomTest;
    m_report = report;
    setWindowTitle(titleFor(report));
    m_prgGames->hide();
    m_cmdCancel->hide();
    m_cmdStart->setEnabled(true);
    QString summary = QStringLiteral("Игр: %1, выборов: %2. Метки: пройдено %3 из %4. "
                                     "Строки с командами: выполнено %5 из %6.")
                          .arg(report.games)
                          .arg(report.steps)
                          .arg(report.enteredLabels())
                          .arg(report.labels.size())
                          .arg(report.executedLines)
                          .arg(report.commandLines);
    if (report.cancelled)
        summary += QStringLiteral(" Прервано: сыграны не все игры.");
    m_lblSummary->setText(summary);

    m_lstResults->clear();
    RandomTestOutput::PlaySettings settings;
    settings.files = game;
    QList<QTreeWidgetItem *> items;
    auto add = [&](int line, const QString &kind, const QString &message, int fault) {
        QString where = line > 0 ? QString::number(line) : QString();
        if (line > 0 && game && game->isSeveral()) {
            const JoinedQuest::Place place = game->place(line);
            where = QStringLiteral("%1:%2").arg(QFileInfo(place.file).fileName()).arg(place.line);
        }
        auto *item = new QTreeWidgetItem({where, kind, message});
        item->setData(0, kLineRole, line);
        item->setData(0, kFaultRole, fault);
        item->setToolTip(2, message);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
        return item;
    };
    for (qsizetype i = 0; i < report.faults.size(); ++i) {
        const Fault &fault = report.faults[i];
        QTreeWidgetItem *item = add(fault.line,
                                    kindText(fault.kind),
                                    QStringLiteral("%1 (игр: %2, кратчайший путь: выборов %3)")
                                        .arg(RandomTestOutput::faultLine(fault, settings))
                                        .arg(fault.games)
                                        .arg(fault.shortest.choices().size()),
                                    int(i));
        item->setIcon(1, style()->standardIcon(QStyle::SP_MessageBoxCritical));
    }
    for (const LabelCoverage &label : report.unreachedLabels())
        add(label.line,
            QStringLiteral("не пройдена"),
            QStringLiteral("метка «%1»: ни одна игра сюда не попала").arg(label.name),
            -1);
    for (const Ending &ending : report.endings)
        add(ending.line,
            QStringLiteral("концовка"),
            QStringLiteral("локация «%1»: %2 - игр: %3")
                .arg(ending.location,
                     ending.quit ? QStringLiteral("quit") : QStringLiteral("выбирать нечего"))
                .arg(ending.games),
            -1);
    if (items.isEmpty())
        add(0, QString(), QStringLiteral("Ничего не найдено"), -1);
    m_lstResults->addTopLevelItems(items);
    m_lstResults->resizeColumnToContents(0);
    m_lstResults->resizeColumnToContents(1);
    m_lstResults->setCurrentItem(items.first());
}

int FrmRandomTest::currentFault() const
{
    const QTreeWidgetItem *item = m_lstResults->currentItem();
    return item ? item->data(0, kFaultRole).toInt() : -1;
}

void FrmRandomTest::choose(QTreeWidgetItem *item)
{
    const int line = item ? item->data(0, kLineRole).toInt() : 0;
    if (line > 0)
        Q_EMIT lineChosen(line);
}

void FrmRandomTest::replayCurrent()
{
    const int fault = currentFault();
    if (fault >= 0 && fault < m_report.faults.size())
        Q_EMIT replayRequested(fault);
}
