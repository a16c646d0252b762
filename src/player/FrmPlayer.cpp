#include "player/FrmPlayer.h"

#include "core/Dialogs.h"
#include "core/QuestFolder.h"
#include "core/TextFile.h"
#include "core/WindowTitle.h"
#include "player/GameState.h"
#include "player/PlayerBrowser.h"
#include "player/SavedGame.h"
#include "player/StatePanel.h"
#include "player/UrqFaults.h"
#include "playtest/WalkFiles.h"
#include "playtest/WalkReplay.h"
#include "publish/GameFolder.h"
#include "urq/UrqText.h"

#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kItemIndexRole = Qt::UserRole;  // inventory entry: the item name, "" for all
constexpr int kNoticeLineRole = Qt::UserRole; // notice: its source line
constexpr int kMaxPauseMs = 24 * 60 * 60 * 1000;
constexpr int kDefaultWidth = 820; // the window's width without the state panel
const QString kErrorTitle = QStringLiteral("О Ш И Б К А");
const QString kWarningTitle = QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е");
const QString kSavedGames = QStringLiteral("Сохранённые игры (*.json)|*.json|Все файлы (*.*)|*.*|");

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
    resize(kDefaultWidth, 600);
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
    buildMenus(layout);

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
    m_statePanel = new StatePanel(splitter);
    m_statePanel->hide();
    connect(m_statePanel, &StatePanel::lineRequested, this, &FrmPlayer::lineRequested);
    connect(m_statePanel, &StatePanel::stateSet, this, &FrmPlayer::setState);
    connect(m_statePanel, &StatePanel::addRequested, this, &FrmPlayer::askSetState);
    splitter->addWidget(m_txtScreen);
    splitter->addWidget(inventory);
    splitter->addWidget(m_statePanel);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 2);
    layout->addWidget(splitter, 1);

    m_wButtons = new QWidget(this);
    m_wButtons->setObjectName(QStringLiteral("wButtons"));
    m_buttonsLayout = new QVBoxLayout(m_wButtons);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_cmdBack = new QPushButton(QStringLiteral("Назад"), this);
    m_cmdBack->setObjectName(QStringLiteral("cmdBack"));
    m_cmdBack->setToolTip(QStringLiteral("Шаг назад (Backspace, Ctrl+Z)"));
    m_cmdBack->setFocusPolicy(Qt::NoFocus);
    m_cmdBack->hide();
    connect(m_cmdBack, &QPushButton::clicked, this, &FrmPlayer::stepBack);
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_wButtons, 1);
    choices->addWidget(m_cmdBack, 0, Qt::AlignTop);
    layout->addLayout(choices);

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
    // Enter in the line is taken there (see eventFilter), so that it cannot go on
    // to answer an `anykey` that follows the answer.
    m_txtInput->installEventFilter(this);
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

void FrmPlayer::buildMenus(QVBoxLayout *layout)
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuPlayer"));
    layout->setMenuBar(bar);
    QMenu *game = bar->addMenu(QStringLiteral("&Игра"));
    game->setObjectName(QStringLiteral("MGame"));
    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    m_mBack = item(game, "mBack", QStringLiteral("Назад"));
    // Backspace as well; the answer line keeps it for its own text.
    m_mBack->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)});
    connect(m_mBack, &QAction::triggered, this, [this] {
        if (!stepBack())
            m_lblStatus->setText(QStringLiteral("Это начало игры: назад некуда"));
    });
    game->addSeparator();
    connect(item(game, "mSaveGame", QStringLiteral("Сохранить игру...")),
            &QAction::triggered,
            this,
            &FrmPlayer::askSaveGame);
    connect(item(game, "mLoadGame", QStringLiteral("Загрузить игру...")),
            &QAction::triggered,
            this,
            &FrmPlayer::askLoadGame);
    game->addSeparator();
    connect(item(game, "mRecordWalk", QStringLiteral("Записать прохождение...")),
            &QAction::triggered,
            this,
            &FrmPlayer::askRecordWalk);
    connect(item(game, "mExpectText", QStringLiteral("Ожидать этот текст")),
            &QAction::triggered,
            this,
            &FrmPlayer::expectSelectedText);

    QMenu *view = bar->addMenu(QStringLiteral("&Вид"));
    view->setObjectName(QStringLiteral("MView"));
    m_mState = item(view, "mState", QStringLiteral("Состояние"));
    m_mState->setCheckable(true);
    connect(m_mState, &QAction::toggled, this, [this](bool shown) {
        showStatePanel(shown);
        if (!m_settingsFile.isEmpty()) {
            QSettings settings(m_settingsFile, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Player/StatePanel"), shown);
        }
    });
}

void FrmPlayer::setSettingsFile(const QString &path)
{
    m_settingsFile = path;
    if (path.isEmpty())
        return;
    const QSettings settings(path, QSettings::IniFormat);
    const bool shown = settings.value(QStringLiteral("Player/StatePanel"), false).toBool();
    const QSignalBlocker quiet(m_mState);
    m_mState->setChecked(shown);
    showStatePanel(shown);
}

void FrmPlayer::showStatePanel(bool shown)
{
    if (m_mState->isChecked() != shown) {
        const QSignalBlocker quiet(m_mState);
        m_mState->setChecked(shown);
    }
    m_statePanel->setVisible(shown);
    // The window grows by what the panel needs rather than cut its captions.
    if (shown && !isMaximized() && !isFullScreen())
        resize(std::max(width(), kDefaultWidth + m_statePanel->minimumWidth()), height());
    if (shown && m_engine && !m_engine->isRunning())
        m_statePanel->update(GameState::of(*m_engine));
}

void FrmPlayer::play(const QString &questText,
                     const QString &questFile,
                     int fromSourceLine,
                     const QStringList &startState)
{
    m_startState = startState;
    m_questText = questText;
    m_questFile = questFile;
    QuestScript script = QuestScript::load(questText);
    // The game starts in the rules its manifest names.
    m_options.dialect = questFile.isEmpty()
                            ? UrqDialect()
                            : GameFolder::ofQuest(questFile).dialect().value_or(UrqDialect());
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
    startEngine();
    m_lstNotices->clear();
    m_lstNotices->hide();
    m_lblStatus->clear();
    m_txtScreen->clear();
    showButtons(UrqReport());
    m_lstInv->clear();
    m_shownDialect = m_options.dialect;
    m_steps.clear();
    m_textSinceChoice.clear();
    m_statePanel->clear();
    m_cmdBack->hide();
    run();
}

void FrmPlayer::startEngine()
{
    if (m_startLabel >= 0)
        m_engine->startAt(m_startLabel);
    else
        m_engine->start();
    for (const QString &assignment : m_startState) {
        const qsizetype eq = assignment.indexOf(u'=');
        if (eq > 0)
            m_engine->setByAuthor(assignment.left(eq), assignment.mid(eq + 1));
    }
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
    for (const QString &line : report.textLines)
        m_textSinceChoice.append(UrqText::htmlToPlainText(line));
    showScreen();
    showInventory();
    if (m_statePanel->isVisible())
        m_statePanel->update(GameState::of(*m_engine));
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
    showBackButton();
    if (m_replay)
        QTimer::singleShot(0, this, &FrmPlayer::continueReplay);
}

namespace {

// What "Назад" takes back: a choice, or a state the author set.
bool undoable(const WalkStep &step)
{
    return step.isChoice() || step.kind == WalkStep::Kind::Set;
}

} // namespace

void FrmPlayer::showBackButton()
{
    m_cmdBack->setVisible(std::any_of(m_steps.begin(), m_steps.end(), undoable));
}

bool FrmPlayer::setState(const QString &name, const QString &value)
{
    if (!m_engine || m_engine->isRunning() || m_engine->isOver() || UrqText::trim(name).isEmpty())
        return false;
    const WalkStep step{WalkStep::Kind::Set,
                        UrqText::trim(name) + QStringLiteral(" = ") + UrqText::trim(value)};
    m_engine->setByAuthor(name, value);
    m_steps.append(step);
    showInventory();
    if (m_statePanel->isVisible())
        m_statePanel->update(GameState::of(*m_engine));
    showBackButton();
    m_lblStatus->setText(QStringLiteral("Задано: %1").arg(step.argument));
    Q_EMIT stateSet(UrqText::trim(name), UrqText::trim(value));
    return true;
}

void FrmPlayer::askSetState()
{
    if (!m_dialogs)
        return;
    std::optional<QString> answer;
    {
        const AskingOver over(*this);
        answer = m_dialogs->input(QStringLiteral("Переменная или предмет и значение: ИМЯ = "
                                                 "ЗНАЧЕНИЕ (предмет: inv_ИМЯ = ЧИСЛО)"),
                                  QStringLiteral("Добавить"),
                                  QString());
    }
    const qsizetype eq = answer ? answer->indexOf(u'=') : -1;
    if (eq > 0)
        setState(answer->left(eq), answer->mid(eq + 1));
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
    const int number
        = QStringView(token).mid(token.startsWith(u'L') || token.startsWith(u'U') ? 1 : 0).toInt()
          - 1;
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

void FrmPlayer::took(const WalkStep &step, bool choice)
{
    m_steps.append(step);
    if (choice)
        m_textSinceChoice.clear();
    // "Шаг назад" tells of the step back only until the next step.
    if (m_lblStatus->text() == u"Шаг назад")
        m_lblStatus->clear();
    run();
}

void FrmPlayer::chooseButton(int index)
{
    if (!m_engine || m_engine->isRunning())
        return;
    const WalkStep step = WalkReplay::choiceStep(m_engine->report(), false, index);
    if (m_engine->clickButton(index))
        took(step, true);
}

void FrmPlayer::followLink(const QUrl &url)
{
    if (!m_engine || m_engine->isRunning() || url.scheme() != QLatin1String("urq"))
        return;
    bool ok = false;
    const int index = m_engine->linkIndex(url.path().toInt(&ok));
    if (!ok || index < 0)
        return;
    const WalkStep step = WalkReplay::choiceStep(m_engine->report(), true, index);
    if (m_engine->clickLink(index))
        took(step, true);
}

void FrmPlayer::submitInput()
{
    if (!m_engine || m_engine->report().stop != UrqReport::Stop::Input || m_engine->isRunning())
        return;
    const QString answer = m_txtInput->text();
    m_engine->answerInput(answer);
    took(WalkStep{WalkStep::Kind::Input, answer}, false);
}

bool FrmPlayer::waitsForKey() const
{
    return m_engine && !m_engine->isRunning() && m_engine->report().stop == UrqReport::Stop::AnyKey
           && !m_engine->isOver();
}

bool FrmPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtInput && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            submitInput();
            return true;
        }
    }
    // The digits choose buttons from the text and the inventory list too.
    if (event->type() == QEvent::KeyPress && (watched == m_txtScreen || watched == m_lstInv)
        && chooseByDigit(*static_cast<QKeyEvent *>(event)))
        return true;
    // While `anykey` waits, a key pressed in the text or on a list answers it too.
    if (event->type() == QEvent::KeyPress && waitsForKey()) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmPlayer::chooseByDigit(const QKeyEvent &event)
{
    if (!m_engine || m_engine->isRunning() || m_engine->report().stop != UrqReport::Stop::Choice
        || (event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != 0)
        return false;
    const int index = event.key() - Qt::Key_1;
    if (index < 0 || index > 8 || index >= m_engine->report().buttons.size())
        return false;
    chooseButton(index);
    return true;
}

void FrmPlayer::keyPressEvent(QKeyEvent *event)
{
    if (!waitsForKey()) {
        if (!chooseByDigit(*event))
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
    WalkStep step;
    step.kind = WalkStep::Kind::Key;
    step.number = code;
    took(step, false);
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
        const QString caption = WalkReplay::plainCaption(uses[i].caption);
        connect(action, &QAction::triggered, this, [this, i, caption] {
            if (m_engine && m_engine->useAction(int(i)))
                took(WalkStep{WalkStep::Kind::Use, caption}, true);
        });
    }
    if (m_mnuUses->isEmpty()) {
        m_lblStatus->setText(QStringLiteral("С этим предметом ничего не сделать"));
        return;
    }
    const QRect rect = m_lstInv->visualItemRect(item);
    m_mnuUses->popup(m_lstInv->viewport()->mapToGlobal(rect.bottomLeft()));
}

// ---------------------------------------------------------------- the game's record

qsizetype FrmPlayer::replay(const QList<WalkStep> &steps, QString *failure)
{
    m_sliceTimer.stop();
    m_pauseTimer.stop();
    startEngine();
    WalkReplay replay(*m_engine);
    m_steps.clear();
    QString why;
    qsizetype i = 0;
    for (; i < steps.size(); ++i) {
        // Expectations are the author's notes for a walk, not moves of the game.
        if (steps[i].isAction() && !replay.apply(steps[i], &why, WalkReplay::keyComes(steps, i)))
            break;
        m_steps.append(steps[i]);
    }
    replay.settle();
    if (failure)
        *failure = why;
    m_textSinceChoice.clear();
    m_lstNotices->clear();
    m_lstNotices->hide();
    m_lblStatus->clear();
    clearWaits();
    m_shownDialect = m_options.dialect;
    // The text of the last report was shown already: the screen shows it whole.
    const QStringList shown = replay.textSinceChoice();
    showReport();
    m_textSinceChoice = shown;
    return i;
}

bool FrmPlayer::stepBack()
{
    if (!m_engine)
        return false;
    qsizetype last = m_steps.size() - 1;
    while (last >= 0 && !undoable(m_steps[last]))
        --last;
    if (last < 0)
        return false;
    replay(m_steps.mid(0, last));
    m_lblStatus->setText(QStringLiteral("Шаг назад"));
    return true;
}

QString FrmPlayer::questBaseName() const
{
    QString name = QFileInfo(m_questFile).completeBaseName();
    return name.isEmpty() ? QStringLiteral("quest") : name;
}

Walkthrough FrmPlayer::recordedWalk() const
{
    Walkthrough walk;
    walk.seed = m_options.seed;
    walk.mode = m_options.dialect;
    walk.steps = m_steps;
    for (WalkStep &step : walk.steps)
        step.line = 0;
    return walk;
}

bool FrmPlayer::saveGame(const QString &path)
{
    if (!m_engine)
        return false;
    SavedGame game;
    game.quest = QFileInfo(m_questFile).fileName();
    game.md5 = SavedGame::md5Of(m_questText);
    game.mode = m_options.dialect;
    game.encoding = m_questEncoding;
    game.seed = m_options.seed;
    if (m_startLabel >= 0)
        game.start = m_engine->script().labelNameOf(m_startLabel);
    for (const WalkStep &step : std::as_const(m_steps)) {
        if (step.isAction())
            game.steps.append(step);
    }
    if (!writeWholeFile(path, game.toJson())) {
        if (m_dialogs)
            m_dialogs->message(QStringLiteral("Не удалось записать игру в файл \"%1\".").arg(path),
                               Dialogs::Buttons::Ok,
                               Dialogs::Icon::Error,
                               kErrorTitle);
        return false;
    }
    m_lblStatus->setText(QStringLiteral("Игра сохранена: %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool FrmPlayer::loadGame(const QString &path)
{
    if (!m_engine)
        return false;
    auto refuse = [&](const QString &why) {
        if (m_dialogs)
            m_dialogs->message(QStringLiteral("Игру из файла \"%1\" не загрузить: %2.")
                                   .arg(QFileInfo(path).fileName(), why),
                               Dialogs::Buttons::Ok,
                               Dialogs::Icon::Error,
                               kErrorTitle);
        m_lblStatus->setText(QStringLiteral("Игра не загружена: %1").arg(why));
        return false;
    };
    ReadFailure readFailure = ReadFailure::None;
    const std::optional<QByteArray> bytes = readWholeFile(path, &readFailure);
    if (!bytes)
        return refuse(readFailure == ReadFailure::TooLarge ? QStringLiteral("файл слишком велик")
                                                           : QStringLiteral("файл не читается"));
    QString error;
    const std::optional<SavedGame> game = SavedGame::fromJson(*bytes, &error);
    if (!game)
        return refuse(error);
    const QString quest = QFileInfo(m_questFile).fileName();
    if (game->quest != quest)
        return refuse(QStringLiteral("это игра квеста \"%1\", а играется %2")
                          .arg(game->quest,
                               quest.isEmpty() ? QStringLiteral("квест без файла")
                                               : QStringLiteral("\"%1\"").arg(quest)));
    int startLabel = -1;
    if (!game->start.isEmpty()) {
        startLabel = m_engine->script().labelLine(QuestScript::labelKey(game->start));
        if (startLabel < 0)
            return refuse(QStringLiteral("в квесте больше нет метки \"%1\", с которой начата игра")
                              .arg(game->start));
    }

    // The game is played again with the save's own seed and rules.
    m_options.seed = game->seed;
    m_options.dialect = game->mode;
    QuestScript script = m_engine->script();
    m_engine = std::make_unique<UrqEngine>(std::move(script), m_options);
    m_startLabel = startLabel;
    QString failure;
    const qsizetype fitted = replay(game->steps, &failure);
    const bool changed = game->md5 != SavedGame::md5Of(m_questText);
    if (fitted < game->steps.size()) {
        const QString text
            = QStringLiteral("Квест изменился после сохранения: шаг %1 из %2 (%3) сделать нельзя - "
                             "%4. Игра остановлена после последнего шага, который удался.")
                  .arg(fitted + 1)
                  .arg(game->steps.size())
                  .arg(game->steps[fitted].text(), failure);
        m_lblStatus->setText(QStringLiteral("Игра загружена не до конца: шаг %1 (%2) не удался")
                                 .arg(fitted + 1)
                                 .arg(game->steps[fitted].text()));
        if (m_dialogs)
            m_dialogs->message(text, Dialogs::Buttons::Ok, Dialogs::Icon::Warning, kWarningTitle);
        return true;
    }
    m_lblStatus->setText(changed ? QStringLiteral("Игра загружена; квест изменился после "
                                                  "сохранения, но все шаги удались")
                                 : QStringLiteral("Игра загружена"));
    return true;
}

bool FrmPlayer::recordWalk(const QString &path)
{
    auto refuse = [this](const QString &text) {
        if (m_dialogs)
            m_dialogs->message(text, Dialogs::Buttons::Ok, Dialogs::Icon::Error, kErrorTitle);
        return false;
    };
    if (!m_engine)
        return false;
    if (m_startLabel >= 0)
        return refuse(QStringLiteral("Прохождение записывается только для игры с начала квеста "
                                     "(\"Играть в Tarvel\"), а эта начата с локации."));
    const QString header = QStringLiteral("# %1: прохождение, записанное в Tarvel\n")
                               .arg(QFileInfo(m_questFile).fileName());
    if (!WalkFiles::write(path, recordedWalk(), header))
        return refuse(QStringLiteral("Не удалось записать прохождение в файл \"%1\".").arg(path));
    m_lblStatus->setText(
        QStringLiteral("Прохождение записано: %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool FrmPlayer::expectSelectedText()
{
    QString selected = m_txtScreen->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    selected.replace(QChar::Nbsp, u' ');
    QStringList expected;
    for (const QString &line : selected.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            expected.append(line.trimmed());
    }
    if (expected.isEmpty()) {
        m_lblStatus->setText(
            QStringLiteral("Выделите на экране текст, который должен быть показан"));
        return false;
    }
    const QString since = m_textSinceChoice.join(u'\n').replace(QChar::Nbsp, u' ');
    for (const QString &line : std::as_const(expected)) {
        if (!since.contains(line)) {
            m_lblStatus->setText(
                QStringLiteral("Текст \"%1\" показан до последнего выбора: его не ожидать")
                    .arg(line));
            return false;
        }
    }
    for (const QString &line : std::as_const(expected))
        m_steps.append(WalkStep{WalkStep::Kind::ExpectText, line});
    m_lblStatus->setText(QStringLiteral("В прохождение добавлено: expect text %1")
                             .arg(expected.join(QLatin1String(" / "))));
    return true;
}

Dialogs::FileRequest
FrmPlayer::fileRequest(const QString &title, const QString &filter, const QString &fileName) const
{
    // Games and walks are kept beside the quest.
    return {title,
            filter,
            m_questFile.isEmpty() ? QString() : QFileInfo(m_questFile).absolutePath(),
            fileName};
}

FrmPlayer::AskingOver::AskingOver(FrmPlayer &player)
    : m_over(*player.m_dialogs, &player)
    , m_player(player)
{}

FrmPlayer::AskingOver::~AskingOver()
{
    // The editor is the player's parent and would stay in front otherwise.
    m_player.raise();
    m_player.activateWindow();
}

void FrmPlayer::askSaveGame()
{
    if (!m_dialogs || !m_engine)
        return;
    const AskingOver over(*this);
    const std::optional<QString> path
        = m_dialogs->saveFile(fileRequest(QStringLiteral("Сохранить игру"),
                                          kSavedGames,
                                          questBaseName() + QStringLiteral("-игра.json")));
    if (path && mayOverwrite(*m_dialogs, *path))
        saveGame(*path);
}

void FrmPlayer::askLoadGame()
{
    if (!m_dialogs || !m_engine)
        return;
    const AskingOver over(*this);
    const std::optional<QString> path
        = m_dialogs->openFile(fileRequest(QStringLiteral("Загрузить игру"), kSavedGames));
    if (path)
        loadGame(*path);
}

void FrmPlayer::askRecordWalk()
{
    if (!m_dialogs || !m_engine)
        return;
    const AskingOver over(*this);
    const std::optional<QString> chosen
        = m_dialogs->saveFile(fileRequest(QStringLiteral("Записать прохождение"),
                                          QStringLiteral("Прохождения (*.walk)|*.walk|"),
                                          questBaseName() + QStringLiteral(".walk")));
    if (!chosen)
        return;
    QString path = *chosen;
    if (!path.endsWith(QLatin1String(".walk"), Qt::CaseInsensitive))
        path += QLatin1String(".walk");
    if (mayOverwrite(*m_dialogs, path))
        recordWalk(path);
}
