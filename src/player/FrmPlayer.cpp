#include "player/FrmPlayer.h"

#include "core/WindowTitle.h"
#include "player/PlayerBrowser.h"
#include "player/QuestFolder.h"
#include "player/UrqFaults.h"
#include "urq/UrqText.h"

#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSplitter>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kItemIndexRole = Qt::UserRole;  // inventory entry: the item name, "" for all
constexpr int kNoticeLineRole = Qt::UserRole; // notice: its source line
constexpr int kMaxPauseMs = 24 * 60 * 60 * 1000;

// The player's own link anchors become links the window can tell apart.
QString displayHtml(const QString &screen)
{
    return QStringLiteral("<div style=\"white-space: pre-wrap;\">")
           + UrqEngine::withUrqLinks(screen) + QStringLiteral("</div>");
}

// A caption as a push button or a menu shows it: the HTML as plain text, and
// "&" no mnemonic.
QString buttonText(const QString &caption)
{
    return UrqText::htmlToPlainText(caption).replace(u'&', QLatin1String("&&"));
}

QString inventoryEntry(const UrqInventory::Item &item)
{
    if (item.count == 1)
        return item.name;
    return QStringLiteral("%1 (%2)").arg(item.name, UrqText::displayNumber(item.count));
}

} // namespace

FrmPlayer::FrmPlayer(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPlayer"));
    setWindowTitle(QStringLiteral("Tarvel: игра"));
    setFocusPolicy(Qt::StrongFocus);
    resize(820, 600);
    buildControls();
    m_options.seed = qint64(QRandomGenerator::global()->generate());
    m_options.clock = [] {
        return double(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    };
    m_options.date = [] {
        return double(QDate(1970, 1, 1).daysTo(QDate::currentDate()));
    };
    m_sliceTimer.setSingleShot(true);
    connect(&m_sliceTimer, &QTimer::timeout, this, &FrmPlayer::runSlice);
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] {
        if (!m_engine)
            return;
        m_engine->finishPause();
        run();
    });
}

FrmPlayer::~FrmPlayer() = default;

void FrmPlayer::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_txtScreen = new PlayerBrowser(splitter);
    m_txtScreen->setObjectName(QStringLiteral("txtScreen"));
    connect(m_txtScreen, &QTextBrowser::anchorClicked, this, &FrmPlayer::followLink);
    m_txtScreen->installEventFilter(this);

    auto *inventory = new QWidget(splitter);
    auto *inventoryLayout = new QVBoxLayout(inventory);
    inventoryLayout->setContentsMargins(0, 0, 0, 0);
    auto *lblInv = new QLabel(QStringLiteral("Инвентарь"), inventory);
    lblInv->setObjectName(QStringLiteral("lblInv"));
    m_lstInv = new QListWidget(inventory);
    m_lstInv->setObjectName(QStringLiteral("lstInv"));
    m_lstInv->setToolTip(QStringLiteral("Щелчок по предмету - его действия"));
    m_lstInv->installEventFilter(this);
    inventoryLayout->addWidget(lblInv);
    inventoryLayout->addWidget(m_lstInv);
    connect(m_lstInv, &QListWidget::itemClicked, this, &FrmPlayer::offerActions);
    connect(m_lstInv, &QListWidget::itemActivated, this, &FrmPlayer::offerActions);
    m_mnuUses = new QMenu(this);
    m_mnuUses->setObjectName(QStringLiteral("mnuUses"));
    splitter->addWidget(m_txtScreen);
    splitter->addWidget(inventory);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    m_wButtons = new QWidget(this);
    m_wButtons->setObjectName(QStringLiteral("wButtons"));
    m_buttonsLayout = new QVBoxLayout(m_wButtons);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wButtons);

    m_wInput = new QWidget(this);
    m_wInput->setObjectName(QStringLiteral("wInput"));
    auto *inputLayout = new QHBoxLayout(m_wInput);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    m_txtInput = new QLineEdit(m_wInput);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    auto *cmdInput = new QPushButton(QStringLiteral("Ввод"), m_wInput);
    cmdInput->setObjectName(QStringLiteral("cmdInput"));
    inputLayout->addWidget(m_txtInput, 1);
    inputLayout->addWidget(cmdInput);
    connect(m_txtInput, &QLineEdit::returnPressed, this, &FrmPlayer::submitInput);
    connect(cmdInput, &QPushButton::clicked, this, &FrmPlayer::submitInput);
    layout->addWidget(m_wInput);

    m_lblAnyKey = new QLabel(QStringLiteral("Нажмите любую клавишу..."), this);
    m_lblAnyKey->setObjectName(QStringLiteral("lblAnyKey"));
    m_lblAnyKey->setTextFormat(Qt::PlainText);
    layout->addWidget(m_lblAnyKey);

    m_lstNotices = new QListWidget(this);
    m_lstNotices->setObjectName(QStringLiteral("lstNotices"));
    m_lstNotices->setMaximumHeight(90);
    m_lstNotices->setToolTip(QStringLiteral("Щелчок - показать строку в редакторе"));
    connect(m_lstNotices, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT lineRequested(item->data(kNoticeLineRole).toInt());
    });
    connect(m_lstNotices, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        Q_EMIT lineRequested(item->data(kNoticeLineRole).toInt());
    });
    layout->addWidget(m_lstNotices);

    auto *bottom = new QHBoxLayout;
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setTextFormat(Qt::PlainText);
    m_cmdRestart = new QPushButton(QStringLiteral("Заново"), this);
    m_cmdRestart->setObjectName(QStringLiteral("cmdRestart"));
    connect(m_cmdRestart, &QPushButton::clicked, this, &FrmPlayer::restart);
    bottom->addWidget(m_lblStatus, 1);
    bottom->addWidget(m_cmdRestart);
    layout->addLayout(bottom);

    clearWaits();
    m_lstNotices->hide();
}

void FrmPlayer::play(const QString &questText, const QString &questFile, int fromSourceLine)
{
    QuestScript script = QuestScript::load(questText);
    m_startLabel = fromSourceLine > 0 ? script.labelLineAtSource(fromSourceLine) : -1;
    m_replay = std::exchange(m_pendingReplay, std::nullopt);
    UrqEngine::Options options = m_options;
    if (m_replay) {
        // As the headless tools played it: their seed and their fixed clock.
        options = UrqEngine::Options();
        options.seed = m_replay->seed;
        options.dialect = m_options.dialect;
    }
    m_engine = std::make_unique<UrqEngine>(std::move(script), options);
    m_txtScreen->setQuestFolder(QuestFolder::ofQuest(questFile));
    setWindowTitle(
        questFile.isEmpty()
            ? QStringLiteral("Tarvel: игра")
            : literalWindowTitle(
                QStringLiteral("Tarvel: игра [%1]").arg(QFileInfo(questFile).fileName())));
    restart();
}

void FrmPlayer::restart()
{
    if (!m_engine)
        return;
    m_sliceTimer.stop();
    m_pauseTimer.stop();
    m_replayChoice = 0;
    m_replayInput = 0;
    m_replayWaits = 0;
    if (m_startLabel >= 0)
        m_engine->startAt(m_startLabel);
    else
        m_engine->start();
    m_lstNotices->clear();
    m_lstNotices->hide();
    m_lblStatus->clear();
    m_txtScreen->clear();
    showButtons(UrqReport());
    m_lstInv->clear();
    m_shownDialect = m_options.dialect;
    run();
}

bool FrmPlayer::isBusy() const
{
    return m_engine && (m_engine->isRunning() || m_pauseTimer.isActive());
}

void FrmPlayer::run()
{
    clearWaits();
    runSlice();
}

void FrmPlayer::runSlice()
{
    if (!m_engine)
        return;
    // A long run is cut into slices so that the window stays responsive.
    if (!m_engine->advance(m_linesPerSlice)) {
        m_sliceTimer.start(0);
        return;
    }
    showReport();
}

void FrmPlayer::showReport()
{
    const UrqReport &report = m_engine->report();
    showScreen();
    showInventory();
    for (const UrqNotice &missing : report.missingLabels)
        addNotice(UrqFaults::missingLabelText(missing), missing.sourceLine);
    QStringList notes;
    // A quest written for another player switches its rules: say whose.
    if (m_engine->dialect() != m_shownDialect) {
        m_shownDialect = m_engine->dialect();
        notes.append(QStringLiteral("Правила плеера %1").arg(m_shownDialect.name()));
    }
    for (const UrqSideEffect &effect : report.effects) {
        switch (effect.kind) {
        case UrqSideEffect::Kind::Music:
        case UrqSideEffect::Kind::MusicLoop:
            notes.append(QStringLiteral("Музыка: %1").arg(effect.argument));
            break;
        case UrqSideEffect::Kind::MusicStop:
            notes.append(QStringLiteral("Музыка остановлена"));
            break;
        case UrqSideEffect::Kind::Sound:
            notes.append(QStringLiteral("Звук: %1").arg(effect.argument));
            break;
        case UrqSideEffect::Kind::Save:
            notes.append(QStringLiteral("Сохранение (в этом плеере не ведётся)"));
            break;
        case UrqSideEffect::Kind::Js:
            notes.append(QStringLiteral("JavaScript не выполняется"));
            break;
        default:
            break;
        }
    }
    if (!notes.isEmpty())
        m_lblStatus->setText(notes.join(QLatin1String("; ")));

    switch (report.stop) {
    case UrqReport::Stop::Choice:
        showButtons(report);
        if (report.buttons.isEmpty() && report.links.isEmpty() && report.uses.isEmpty())
            m_lblStatus->setText(QStringLiteral("Конец игры: выбирать больше нечего"));
        break;
    case UrqReport::Stop::Pause: {
        showButtons(UrqReport());
        const double ms = report.pauseMs;
        m_pauseTimer.start(std::isnan(ms) || ms < 0 ? 0 : int(std::min<double>(ms, kMaxPauseMs)));
        break;
    }
    case UrqReport::Stop::Input:
        showButtons(UrqReport());
        m_wInput->show();
        m_txtInput->clear();
        m_txtInput->setFocus();
        break;
    case UrqReport::Stop::AnyKey:
        showButtons(UrqReport());
        m_lblAnyKey->show();
        setFocus();
        break;
    case UrqReport::Stop::Quit:
        showButtons(UrqReport());
        m_lblStatus->setText(QStringLiteral("Игра окончена"));
        break;
    case UrqReport::Stop::Error:
        showButtons(UrqReport());
        addNotice(QStringLiteral("Строка %1: %2")
                      .arg(report.errorLine)
                      .arg(UrqFaults::windowText(report.fault, report.faultDetail)),
                  report.errorLine);
        m_lblStatus->setText(QStringLiteral("Игра остановлена из-за ошибки в квесте"));
        break;
    }
    if (m_replay)
        QTimer::singleShot(0, this, &FrmPlayer::continueReplay);
}

void FrmPlayer::replay(const QString &questText, const QString &questFile, const Replay &moves)
{
    m_pendingReplay = moves;
    play(questText, questFile);
}

void FrmPlayer::continueReplay()
{
    if (!m_replay || !m_engine || m_engine->isRunning() || m_engine->isOver()) {
        m_replay.reset();
        return;
    }
    const UrqReport &report = m_engine->report();
    const bool waiting = report.stop == UrqReport::Stop::Pause
                         || report.stop == UrqReport::Stop::Input
                         || report.stop == UrqReport::Stop::AnyKey;
    // As the headless player counts them: so many waits without a choice is a loop.
    if (waiting && ++m_replayWaits > 10000) {
        m_replay.reset();
        m_lblStatus->setText(
            QStringLiteral("Повтор остановлен: 10000 пауз, вводов и нажатий клавиш без выбора"));
        return;
    }
    switch (report.stop) {
    case UrqReport::Stop::Pause:
        m_pauseTimer.stop();
        m_engine->finishPause();
        run();
        return;
    case UrqReport::Stop::Input: {
        const QString answer = m_replayInput < m_replay->inputs.size()
                                   ? m_replay->inputs[m_replayInput++]
                                   : QStringLiteral("1");
        m_engine->answerInput(answer);
        run();
        return;
    }
    case UrqReport::Stop::AnyKey:
        m_engine->answerKey(m_replay->key);
        run();
        return;
    case UrqReport::Stop::Choice:
        break;
    default:
        m_replay.reset();
        return;
    }
    if (m_replayChoice >= m_replay->choices.size()) {
        m_replay.reset();
        return;
    }
    const QString token = m_replay->choices[m_replayChoice++];
    const int number = QStringView(token).mid(token.startsWith(u'L') || token.startsWith(u'U') ? 1 : 0).toInt() - 1;
    bool taken = false;
    if (token.isEmpty())
        taken = false;
    else if (token.startsWith(u'L'))
        taken = m_engine->clickLink(number);
    else if (token.startsWith(u'U'))
        taken = m_engine->useAction(number);
    else
        taken = m_engine->clickButton(number);
    if (!taken) {
        m_replay.reset();
        m_lblStatus->setText(QStringLiteral("Повтор остановлен: выбора %1 нет").arg(token));
        return;
    }
    m_replayWaits = 0;
    run();
}

void FrmPlayer::showScreen()
{
    m_txtScreen->setHtml(displayHtml(m_engine->screenHtml()));
    QScrollBar *bar = m_txtScreen->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void FrmPlayer::showButtons(const UrqReport &report)
{
    while (QLayoutItem *item = m_buttonsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < report.buttons.size(); ++i) {
        auto *button = new QPushButton(buttonText(report.buttons[i]), m_wButtons);
        button->setObjectName(QStringLiteral("cmdChoice(%1)").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { chooseButton(int(i)); });
        m_buttonsLayout->addWidget(button);
    }
}

void FrmPlayer::showInventory()
{
    m_lstInv->clear();
    bool wholeInventory = false;
    for (const UrqUse &use : m_engine->uses())
        wholeInventory = wholeInventory || use.item.isEmpty();
    if (wholeInventory) {
        auto *all = new QListWidgetItem(QStringLiteral("(весь инвентарь)"), m_lstInv);
        all->setData(kItemIndexRole, QString());
    }
    for (const UrqInventory::Item &item : m_engine->inventory()) {
        auto *entry = new QListWidgetItem(inventoryEntry(item), m_lstInv);
        entry->setData(kItemIndexRole, item.name);
    }
}

void FrmPlayer::clearWaits()
{
    m_wInput->hide();
    m_lblAnyKey->hide();
}

void FrmPlayer::addNotice(const QString &text, int sourceLine)
{
    auto *item = new QListWidgetItem(text, m_lstNotices);
    item->setData(kNoticeLineRole, sourceLine);
    m_lstNotices->show();
    m_lstNotices->scrollToItem(item);
}

void FrmPlayer::chooseButton(int index)
{
    if (m_engine && m_engine->clickButton(index))
        run();
}

void FrmPlayer::followLink(const QUrl &url)
{
    if (!m_engine || url.scheme() != QLatin1String("urq"))
        return;
    bool ok = false;
    const int number = url.path().toInt(&ok);
    if (ok && m_engine->clickLinkNumber(number))
        run();
}

void FrmPlayer::submitInput()
{
    if (!m_engine || m_engine->report().stop != UrqReport::Stop::Input || m_engine->isRunning())
        return;
    m_engine->answerInput(m_txtInput->text());
    run();
}

bool FrmPlayer::waitsForKey() const
{
    return m_engine && !m_engine->isRunning() && m_engine->report().stop == UrqReport::Stop::AnyKey
           && !m_engine->isOver();
}

bool FrmPlayer::eventFilter(QObject *watched, QEvent *event)
{
    // While `anykey` waits, a key pressed in the text or on a list answers it too.
    if (event->type() == QEvent::KeyPress && waitsForKey()) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmPlayer::keyPressEvent(QKeyEvent *event)
{
    if (!waitsForKey()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return;
    default:
        break;
    }
    const QString text = event->text();
    const int code = !text.isEmpty() ? text.at(0).unicode()
                     : event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                         ? 13
                         : event->key() & 0xFFFF;
    m_engine->answerKey(code);
    run();
}

void FrmPlayer::offerActions(QListWidgetItem *item)
{
    if (!m_engine || !item || m_engine->isRunning()
        || m_engine->report().stop != UrqReport::Stop::Choice || m_engine->isOver())
        return;
    const QString name = item->data(kItemIndexRole).toString();
    const QList<UrqUse> uses = m_engine->uses();
    m_mnuUses->clear();
    for (qsizetype i = 0; i < uses.size(); ++i) {
        if (uses[i].item != name)
            continue;
        QAction *action = m_mnuUses->addAction(buttonText(uses[i].caption));
        action->setObjectName(QStringLiteral("mUse(%1)").arg(i));
        connect(action, &QAction::triggered, this, [this, i] {
            if (m_engine && m_engine->useAction(int(i)))
                run();
        });
    }
    if (m_mnuUses->isEmpty()) {
        m_lblStatus->setText(QStringLiteral("С этим предметом ничего не сделать"));
        return;
    }
    const QRect rect = m_lstInv->visualItemRect(item);
    m_mnuUses->popup(m_lstInv->viewport()->mapToGlobal(rect.bottomLeft()));
}
