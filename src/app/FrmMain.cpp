#include "app/FrmMain.h"

#include "about/FrmAbout.h"
#include "analysis/FrmInfo.h"
#include "analysis/LabelRenameController.h"
#include "analysis/QuestCheckController.h"
#include "analysis/QuestInfoController.h"
#include "app/EditorWidget.h"
#include "app/FrmReference.h"
#include "app/HelpMessages.h"
#include "app/Holidays.h"
#include "app/ListHover.h"
#include "app/MainLayout.h"
#include "app/PaintedIcon.h"
#include "app/ProgramFolders.h"
#include "app/RecoveryPrompts.h"
#include "app/StatusLine.h"
#include "core/Colours.h"
#include "core/TextFile.h"
#include "core/Twips.h"
#include "core/WindowTitle.h"
#include "document/EncodingMenu.h"
#include "document/KeyboardLayout.h"
#include "document/RecentFilesMenu.h"
#include "editing/EditCommands.h"
#include "editing/EditorCompletion.h"
#include "editing/HoverHelp.h"
#include "editing/LiveCheck.h"
#include "editing/QuestHighlighter.h"
#include "editing/SpellingController.h"
#include "insert/DateTimeMenu.h"
#include "insert/InsertionDialogs.h"
#include "insert/KeywordToolBar.h"
#include "insert/TemplateMenu.h"
#include "map/MapController.h"
#include "panels/GoToController.h"
#include "panels/InventoryPanel.h"
#include "panels/LabelPanel.h"
#include "panels/LabelReferenceMenu.h"
#include "panels/LinkFollower.h"
#include "panels/ShadowLine.h"
#include "player/PlayerController.h"
#include "playtest/ExploreController.h"
#include "playtest/ExploreFindings.h"
#include "playtest/RandomTestController.h"
#include "playtest/WalkSuiteController.h"
#include "publish/GameController.h"
#include "run/CompileIndicator.h"
#include "run/FrmInterpreters.h"
#include "texttools/FindController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSvgRenderer>
#include <QTimer>

namespace {
// The largest text whose names the completion list reads as it opens.
constexpr int FreshWordsLimit = 1'000'000;

int px(double twips)
{
    return Twips::toPixels(twips);
}

QString settingsPath(const QString &folder)
{
    return folder + u'/' + ProgramFolders::SettingsFileName.toString();
}

// A picture drawn from an SVG file at whatever size is asked. Qt's own SVG
// icons come from a plugin whose finding and loading the start would wait for.
class SvgIconEngine : public PaintedIconEngine
{
public:
    explicit SvgIconEngine(QString file)
        : m_file(std::move(file))
    {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        QSvgRenderer(m_file).render(painter, rect);
    }
    QIconEngine *clone() const override { return new SvgIconEngine(m_file); }

private:
    QString m_file;
};
} // namespace

FrmMain::FrmMain(Context context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(std::move(context))
    , m_dlgCD(*m_context.dialogs)
    , m_txt1(new EditorWidget)
    , m_buffer(m_txt1)
    , m_document(m_buffer, m_dlgCD, *m_context.dialogs, *this, m_context.programDir)
    , m_recentFiles(m_document, *m_context.dialogs, *this)
    , m_runs(QuestRuns::Context{
          &m_buffer,
          &m_dlgCD,
          m_context.dialogs,
          m_context.programDir,
          QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
          m_context.runFolder,
          &m_settings.parURQDOS,
          &m_settings.parURQ,
          &m_settings.parQST2EXE,
          [this] { SaveTarvelSettings(); },
          [this](QProcess &compiler) { CompileIndicator::waitFor(this, compiler); },
          [this] { return m_document.curFile(); },
          std::bind_front(&FrmMain::showStatus, this)})
    , m_textTools(m_buffer, *m_context.dialogs, m_textLen, m_txtRem)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarvel"));
    setWindowIcon(programIcon());
    Colours::fill(this, Colours::inactive());
    // Recovery copies and the map take the whole text while the user types.
    m_buffer.followChanges();
    buildControls();
    m_player = new PlayerController(
        m_buffer, [this] { return m_document.curFile(); }, this);
    m_player->setDialogs(m_context.dialogs);
    m_player->setEncodingName([this] { return m_document.encoding().name(); });
    m_player->setSettingsFile(
        [this] { return QDir(settingsFolder()).filePath(QStringLiteral("tarvel.conf")); });
    m_questCheck = new QuestCheckController(m_buffer, this);
    m_labelRename = new LabelRenameController(m_buffer, *m_context.dialogs, this);
    m_randomTest = new RandomTestController(m_buffer, *m_player, m_lLab, this);
    m_questMap = new MapController(m_buffer, m_txt1, *m_context.dialogs, this);
    m_questMap->setPlayer(m_player);
    m_questMap->setInsertionHost(this);
    connect(m_randomTest, &RandomTestController::finished, m_questMap, [this] {
        m_questMap->setEndings(m_randomTest->endings());
    });
    connect(m_questMap, &MapController::dockChanged, this, [this] {
        ReSiZeR();
        saveDocks();
    });
    m_game = new GameController(m_document, *m_context.dialogs, this);
    // A game of several files is played whole, the open file among the others.
    m_player->setGameText([this](const QString &text) { return m_game->gameText(text); });
    buildMenus();
    buildPanels();
    connectTextTools();
    buildEditingAids();

    // Restored size and place; the window itself starts maximized.
    resize(px(8880), px(6510));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_recovery = new RecoveryKeeper(m_document,
                                    m_buffer,
                                    RecoveryFolder(m_context.recoveryFolder),
                                    m_context.recoveryTiming,
                                    this);
    m_recoveryPrompts
        = std::make_unique<RecoveryPrompts>(this, *m_context.dialogs, m_document, *m_recovery);
    // A copy that cannot be written stays said in the status line until one is.
    connect(m_recovery, &RecoveryKeeper::failureChanged, this, [this] {
        if (m_recovery->failure().isEmpty() && !m_mWatch->isChecked())
            m_sb->setText(idleStatusText());
        UpdateStatusLine();
    });

    connect(&m_document, &QuestDocument::titleChanged, this, [this](const QString &title) {
        setWindowTitle(literalWindowTitle(title));
    });
    connect(&m_document, &QuestDocument::encodingChanged, this, &FrmMain::UpdateStatusLine);
    // Another quest file may be another game: its manifest names its dialect.
    connect(&m_document, &QuestDocument::titleChanged, m_game, &GameController::questFileChanged);
    connect(m_game, &GameController::dialectChanged, this, [this](UrqDialect dialect) {
        m_questCheck->setDialect(dialect);
        m_labelRename->setDialect(dialect);
        if (m_liveCheck)
            m_liveCheck->setDialect(dialect);
        UpdateStatusLine();
    });
    connect(m_txt1, &QPlainTextEdit::textChanged, this, &FrmMain::onEditorChanged);
    connect(m_txt1, &QPlainTextEdit::cursorPositionChanged, this, &FrmMain::UpdateStatusLine);
    connect(m_txt1, &QPlainTextEdit::selectionChanged, this, &FrmMain::UpdateStatusLine);
}

FrmMain::~FrmMain() = default;

QIcon FrmMain::programIcon()
{
    return QIcon(new SvgIconEngine(QStringLiteral(":/icons/tarvel.svg")));
}

void FrmMain::buildControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    // A dock shown, moved or resized beside it changes the client's size.
    client->installEventFilter(this);

    for (int i = 0; i < 3; ++i) {
        m_rmk[i] = new QFrame(client);
        m_rmk[i]->setObjectName(QStringLiteral("rmk(%1)").arg(i));
    }

    m_sb = new QLabel(idleStatusText(), m_rmk[0]);
    m_sb->setObjectName(QStringLiteral("sb"));
    m_sb->setAlignment(Qt::AlignCenter);
    // Quests are full of HTML; a label or item written here shows as typed.
    m_sb->setTextFormat(Qt::PlainText);
    Colours::fill(m_sb, Colours::statusLine());

    const QString moveCaptions[2] = {QStringLiteral("-выше-"), QStringLiteral("-ниже-")};
    for (int i = 0; i < 2; ++i) {
        m_lblMove[i] = new QLabel(moveCaptions[i], m_rmk[1]);
        m_lblMove[i]->setObjectName(QStringLiteral("lblMove(%1)").arg(i));
        m_lblMove[i]->setAlignment(Qt::AlignCenter);
        Colours::fill(m_lblMove[i], Colours::statusLine());
        QFont small = m_lblMove[i]->font();
        small.setPointSize(6);
        m_lblMove[i]->setFont(small);
    }
    m_toolBar = new KeywordToolBar(m_rmk[1], m_lblMove[0], m_lblMove[1], m_buffer, *this, this);
    m_insertionDialogs = new InsertionDialogs(this, m_buffer, *this);
    connect(m_toolBar,
            &KeywordToolBar::locationEditorRequested,
            m_insertionDialogs,
            &InsertionDialogs::openLocationEditor);
    connect(m_toolBar,
            &KeywordToolBar::linkEditorRequested,
            m_insertionDialogs,
            &InsertionDialogs::openLinkEditor);

    m_txt1->setParent(client);
    m_txt1->setObjectName(QStringLiteral("txt1"));
    m_txt1->setChosenFont(QFont(QStringLiteral("Courier New"), 9));
    m_txt1->setCharset(204);

    m_linv = new QListWidget(client);
    m_linv->setObjectName(QStringLiteral("linv"));
    m_lLab = new QListWidget(client);
    m_lLab->setObjectName(QStringLiteral("lLab"));
    for (QListWidget *list : {m_linv, m_lLab}) {
        Colours::paint(list, QPalette::Base, Colours::inactive());
        list->installEventFilter(this);
    }
    // Pointing at an entry of either panel selects it; the inventory's entry
    // also goes into the status line.
    new ListHover(m_lLab);
    connect(new ListHover(m_linv), &ListHover::hovered, m_sb, [this](QListWidgetItem *item) {
        m_sb->setText(item->text());
    });

    m_lblTools0 = new QLabel(QStringLiteral("< назад"), m_rmk[2]);
    m_lblTools0->setObjectName(QStringLiteral("lblTools(0)"));
    m_lblTools0->setAlignment(Qt::AlignCenter);
    m_lblTools0->setWordWrap(true);
    m_lblTools0->setGeometry(px(45), px(45), px(1200), px(345));

    m_txtTest = new QLineEdit(client);
    m_txtTest->setObjectName(QStringLiteral("txtTest"));
    m_txtTest->hide();
    m_File1 = new QListWidget(client);
    m_File1->setObjectName(QStringLiteral("File1"));
    m_File1->hide();

    m_Command1 = new QPushButton(QStringLiteral("Command1"), client);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command1->setGeometry(px(4020), px(4380), px(1215), px(495));
    m_Command1->hide();
    connect(m_Command1, &QPushButton::clicked, this, &FrmMain::showHistoryStart);
}

void FrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Coloured while still empty: each menu is then styled once, as it is first
    // shown, instead of every menu and item being styled again at start-up.
    colourMenus();
    auto menu = [&](const char *name, const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto submenu = [](QMenu *parent, const char *name, const QString &title) {
        QMenu *m = parent->addMenu(title);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    auto item
        = [](QMenu *m, const char *name, const QString &caption, const QKeySequence &key = {}) {
              QAction *a = m->addAction(caption);
              a->setObjectName(QLatin1String(name));
              a->setShortcut(key);
              return a;
          };
    auto separator = [](QMenu *m, const char *name) {
        QAction *s = m->addSeparator();
        s->setObjectName(QLatin1String(name));
        return s;
    };
    auto check = [](QAction *a, bool checked) {
        a->setCheckable(true);
        a->setChecked(checked);
        return a;
    };

    QMenu *mQ = menu("mQ", QStringLiteral("&Квест"));
    connect(item(mQ, "Mnew", QStringLiteral("Новый")),
            &QAction::triggered,
            &m_document,
            &QuestDocument::newDocument);
    connect(item(mQ, "mOpenQ", QStringLiteral("Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered,
            &m_document,
            &QuestDocument::open);
    QAction *mSaveQ = item(mQ, "mSaveQ", QStringLiteral("Записать"), QKeySequence(Qt::Key_F2));
    mSaveQ->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
    mSaveQ->setEnabled(false);
    connect(mSaveQ, &QAction::triggered, &m_document, &QuestDocument::saveQ);
    // Offered the moment there is something to save, so F2 works straight after typing.
    connect(&m_document, &QuestDocument::titleChanged, mSaveQ, [this, mSaveQ] {
        mSaveQ->setEnabled(m_document.saveEnabled());
    });
    connect(item(mQ, "mSaveAsQ", QStringLiteral("Записать как...")),
            &QAction::triggered,
            &m_document,
            &QuestDocument::saveAs);
    separator(mQ, "s5");
    connect(item(mQ, "mUrq_dos", QStringLiteral("Запустить urq_dos"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered,
            this,
            [this] { m_runs.runUrqDos(); });
    connect(item(mQ, "mURQ", QStringLiteral("Запустить URQ Win 2.xx")),
            &QAction::triggered,
            this,
            [this] { m_runs.runUrq(); });
    connect(item(mQ, "mTarvel", QStringLiteral("Запустить Tarvel")),
            &QAction::triggered,
            this,
            [this] { m_runs.startTarvel(); });
    connect(
        item(mQ, "mPlay", QStringLiteral("Играть в Tarvel"), QKeySequence(Qt::CTRL | Qt::Key_F5)),
        &QAction::triggered,
        m_player,
        &PlayerController::playFromStart);
    connect(item(mQ,
                 "mPlayHere",
                 QStringLiteral("Играть отсюда"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5)),
            &QAction::triggered,
            m_player,
            &PlayerController::playFromCaret);
    connect(item(mQ, "mQST2EXE", QStringLiteral("Скомпилировать  в exe")),
            &QAction::triggered,
            this,
            [this] { m_runs.compile(); });
    separator(mQ, "s9");
    connect(item(mQ, "mInfoQ", QStringLiteral("Информация о квесте"), QKeySequence(Qt::Key_F1)),
            &QAction::triggered,
            this,
            [this] {
                showQuestInfo(
                    this, *m_context.dialogs, m_buffer, m_document.curFile(), m_txtInformer);
            });
    connect(item(mQ, "mGameProperties", QStringLiteral("Свойства игры...")),
            &QAction::triggered,
            m_game,
            &GameController::showProperties);
    connect(item(mQ, "mBuildGame", QStringLiteral("Собрать игру...")),
            &QAction::triggered,
            m_game,
            &GameController::buildGame);
    separator(mQ, "s7");
    item(mQ, "mLast(0)", QString())->setVisible(false);
    QAction *s17 = separator(mQ, "s17");
    s17->setVisible(false);
    m_recentFilesMenu = new RecentFilesMenu(m_recentFiles, mQ, s17);
    connect(
        item(mQ, "mEx", QStringLiteral("Выход")), &QAction::triggered, this, &FrmMain::endProgram);
    // A click on the title runs before the menu opens.
    connect(mQ, &QMenu::aboutToShow, this, [this, mSaveQ] {
        mSaveQ->setEnabled(m_document.saveEnabled());
    });

    QMenu *mEdit = menu("MEdit", QStringLiteral("&Правка"));
    // The editing commands: one action each, here and in the editor's pop-up menu.
    m_editCommands = new EditCommands(m_txt1, this);
    mEdit->addActions({m_editCommands->undo(), m_editCommands->redo()});
    separator(mEdit, "sUndo");
    mEdit->addActions({m_editCommands->cut(),
                       m_editCommands->copy(),
                       m_editCommands->paste(),
                       m_editCommands->selectAll()});
    connect(mEdit, &QMenu::aboutToShow, m_editCommands, &EditCommands::updateStates);
    separator(mEdit, "s3");
    item(mEdit, "mFind", QStringLiteral("Найти и заменить"), QKeySequence(Qt::CTRL | Qt::Key_F));
    item(mEdit, "mFindN", QStringLiteral("Искать дальше"), QKeySequence(Qt::CTRL | Qt::Key_L));
    // "Заменить" opens find and replace on its replacement field (connectTextTools).
    item(mEdit, "mRepl", QStringLiteral("Заменить"));
    connect(item(mEdit, "mRenameLabel", QStringLiteral("Переименовать метку...")),
            &QAction::triggered,
            m_labelRename,
            &LabelRenameController::rename);
    separator(mEdit, "s8");
    QMenu *dateTime = submenu(mEdit, "mDateTime", QStringLiteral("Дата/время"));
    m_dateTime = new DateTimeMenu(dateTime, m_buffer, m_context.now, this);
    connect(mEdit, &QMenu::aboutToShow, m_dateTime, &DateTimeMenu::refreshCaptions);
    separator(mEdit, "sGoTo");
    item(mEdit,
         "mGoToLine",
         QStringLiteral("Перейти к строке..."),
         QKeySequence(Qt::CTRL | Qt::Key_G));
    item(mEdit,
         "mGoToLabel",
         QStringLiteral("Перейти к метке..."),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));

    QMenu *mView = menu("MView", QStringLiteral("&Вид"));
    QAction *mvLab = check(item(mView, "mvLab", QStringLiteral("панель навигации (метки)")), true);
    // The label panel is always shown: the item keeps its check mark.
    connect(mvLab, &QAction::toggled, mvLab, [mvLab] { mvLab->setChecked(true); });
    m_mvInv = check(item(mView, "mvInv", QStringLiteral("инвентарь")), true);
    connect(m_mvInv, &QAction::toggled, this, &FrmMain::setInventoryShown);
    separator(mView, "s13");
    connect(item(mView, "mFont", QStringLiteral("Шрифт...")),
            &QAction::triggered,
            this,
            &FrmMain::chooseFont);
    new EncodingMenu(m_document, mView);
    separator(mView, "s14");
    m_mHighlight = check(item(mView, "mHighlight", QStringLiteral("Подсветка синтаксиса")), true);
    m_mCheckTyping
        = check(item(mView, "mCheckTyping", QStringLiteral("Проверять при наборе")), true);
    m_mLineNumbers = check(item(mView, "mLineNumbers", QStringLiteral("Номера строк")), true);
    m_mWrap = check(item(mView, "mWrap", QStringLiteral("Переносить длинные строки")), true);
    m_mSpelling = check(item(mView, "mSpelling", QStringLiteral("Проверять орфографию")), true);
    for (QAction *option : {m_mHighlight, m_mCheckTyping, m_mLineNumbers, m_mWrap, m_mSpelling}) {
        connect(option, &QAction::triggered, this, [this] {
            applyEditorOptions();
            saveEditorOptions();
        });
    }

    QMenu *mText = menu("MText", QStringLiteral("&Текст"));
    item(mText, "mComment", QStringLiteral("Закомментировать"));
    item(mText, "mCommentRemove", QStringLiteral("Раскомментировать"));
    item(mText, "mCommentSet", QStringLiteral("<x> + <текст>"));
    item(mText, "mCommentSetRemove", QStringLiteral("<x> - <текст>"));
    separator(mText, "s22");
    item(mText, "mFormat", QStringLiteral("Форматирование текста:..."));
    item(mText, "mLeft", QStringLiteral("По левому краю"));
    item(mText, "mCenter", QStringLiteral("По центру"));
    item(mText, "mRight", QStringLiteral("По правому краю"));
    item(mText, "mJustify", QStringLiteral("Равномерно"));
    separator(mText, "s21");
    item(mText, "mUCase", QStringLiteral("ВЕРХНИЙ РЕГИСТР"));
    item(mText, "mLCase", QStringLiteral("нижний регистр"));
    item(mText, "mAnagram", QStringLiteral("Шифровка \"Анаграмма\""))->setVisible(false);
    item(mText, "mMirror", QStringLiteral("ОтражениееинежартО"))->setVisible(false);

    QMenu *mService = menu("MService", QStringLiteral("&Инструменты"));
    item(mService, "mRefreshAll", QStringLiteral("Обновить все панели"), QKeySequence(Qt::Key_F6));
    item(mService,
         "mRefresh",
         QStringLiteral("Обновить панель навигации"),
         QKeySequence(Qt::Key_F7));
    item(mService, "mRefreshInv", QStringLiteral("Обновить инвентарь"), QKeySequence(Qt::Key_F8));
    connect(item(mService, "mCheckQ", QStringLiteral("Проверить квест"), QKeySequence(Qt::Key_F9)),
            &QAction::triggered,
            m_questCheck,
            &QuestCheckController::check);
    connect(
        item(mService, "mMap", QStringLiteral("Карта квеста"), QKeySequence(Qt::CTRL | Qt::Key_M)),
        &QAction::triggered,
        m_questMap,
        &MapController::toggle);
    auto *walks = new WalkSuiteController(
        m_buffer, [this] { return m_document.curFile(); }, this);
    walks->setObjectName(QStringLiteral("walkSuite"));
    connect(item(mService, "mRunWalks", QStringLiteral("Прогнать прохождения")),
            &QAction::triggered,
            walks,
            &WalkSuiteController::run);
    connect(item(mService, "mRandomTest", QStringLiteral("Случайные прогоны")),
            &QAction::triggered,
            m_randomTest,
            &RandomTestController::start);
    // What the random runs and the walks ran, marked in the editor's margin.
    QAction *hideCoverage = item(mService, "mHideCoverage", QStringLiteral("Скрыть покрытие"));
    hideCoverage->setEnabled(false);
    connect(hideCoverage, &QAction::triggered, m_txt1, &EditorWidget::clearLineMarks);
    connect(m_txt1, &EditorWidget::lineMarksChanged, hideCoverage, [this, hideCoverage] {
        hideCoverage->setEnabled(m_txt1->hasLineMarks());
    });
    connect(
        m_randomTest, &RandomTestController::coverageReady, m_txt1, &EditorWidget::setLineMarks);
    connect(walks, &WalkSuiteController::coverageReady, m_txt1, &EditorWidget::setLineMarks);
    auto *explore = new ExploreController(m_buffer, this);
    explore->setObjectName(QStringLiteral("explore"));
    connect(item(mService, "mExplore", QStringLiteral("Все пути")),
            &QAction::triggered,
            explore,
            &ExploreController::start);
    // The check window takes what the last search found, while the text is the one searched.
    m_questCheck->setJudge([explore](const QString &text, QList<CheckFinding> findings) {
        if (explore->reportText().isNull() || explore->reportText() != text)
            return findings;
        return ExploreFindings::apply(findings, explore->report());
    });
    // What the search ran, marked in the margin as the random runs' counts are.
    connect(explore,
            &ExploreController::coverageReady,
            m_txt1,
            [this](const QMap<int, quint64> &lineCounts, bool proved) {
                m_txt1->setLineMarks(LineMarks{
                    lineCounts, proved ? QStringLiteral("доказано") : QStringLiteral("все пути")});
            });
    separator(mService, "s23");
    connect(item(mService,
                 "mRedBtn",
                 QStringLiteral("редактор ссылок (btn)"),
                 QKeySequence(Qt::Key_F11)),
            &QAction::triggered,
            m_insertionDialogs,
            &InsertionDialogs::openLinkEditor);
    connect(
        item(mService, "mRedLoc", QStringLiteral("редактор локаций"), QKeySequence(Qt::Key_F12)),
        &QAction::triggered,
        m_insertionDialogs,
        &InsertionDialogs::openLocationEditor);
    separator(mService, "s20");
    QMenu *templates = submenu(mService, "mTemplate", QStringLiteral("Шаблон"));
    m_templateMenu = new TemplateMenu(templates, *m_toolBar, m_buffer, *this, this);

    QMenu *mOpt = menu("mOpt", QStringLiteral("&Настройки"));
    m_mSortL = check(item(mOpt, "mSortL", QStringLiteral("Сортировать метки")), false);
    m_mWatch = check(item(mOpt, "mWatch", QStringLiteral("Индикатор изменений текста")), true);
    connect(m_mWatch, &QAction::triggered, this, &FrmMain::SaveTarvelSettings);
    connect(item(mOpt, "mTools", QStringLiteral("Интерпретаторы...")),
            &QAction::triggered,
            this,
            [this] { FrmInterpreters(m_runs, *m_context.dialogs, this).exec(); });

    QMenu *mHelp = menu("MHelp", QStringLiteral("&Справка"));
    auto helpItem = [&](QMenu *m, const char *name, HelpTopic topic) {
        const HelpMessage message = helpMessage(topic);
        connect(item(m, name, message.caption), &QAction::triggered, this, [this, message] {
            m_context.dialogs->message(message.text,
                                       Dialogs::Buttons::Ok,
                                       message.icon == HelpMessage::Icon::Information
                                           ? Dialogs::Icon::Information
                                           : Dialogs::Icon::None,
                                       message.title);
        });
    };
    helpItem(mHelp, "m_Help", HelpTopic::Help);
    connect(item(mHelp,
                 "mUrqReference",
                 QStringLiteral("Язык URQ"),
                 QKeySequence(Qt::SHIFT | Qt::Key_F1)),
            &QAction::triggered,
            this,
            &FrmMain::showUrqReference);
    QMenu *questions = submenu(mHelp, "mQestions", QStringLiteral("Вопросы"));
    helpItem(questions, "mQAuth", HelpTopic::Author);
    helpItem(questions, "mQNew", HelpTopic::NewVersion);
    helpItem(questions, "mQProj", HelpTopic::Project);
    helpItem(mHelp, "mTips", HelpTopic::Tips);
    helpItem(mHelp, "mSupp", HelpTopic::Support);
    connect(item(mHelp, "mAbout", QStringLiteral("О программе")),
            &QAction::triggered,
            this,
            &FrmMain::showAbout);

    // Shown in the menu bar only by the about window's hidden mode.
    QMenu *mTray = menu("MTray", QStringLiteral("[Tray]"));
    connect(item(mTray, "mMax", QStringLiteral("Maximize")),
            &QAction::triggered,
            this,
            &QWidget::showMaximized);
    connect(item(mTray, "mMin", QStringLiteral("Minimize")),
            &QAction::triggered,
            this,
            &QWidget::showMinimized);
    connect(item(mTray, "mExit", QStringLiteral("Exit")),
            &QAction::triggered,
            this,
            &FrmMain::endProgram);
    QMenu *mnuEdit = menu("mnuEdit", QStringLiteral("[RichTextBox]"));
    item(mnuEdit, "mnuBTN", QStringLiteral("прыгнуть по ссылке"));
    item(mnuEdit, "mnuLastPos", QStringLiteral("последнее положение"));
    separator(mnuEdit, "sEditCommands");
    mnuEdit->addActions({m_editCommands->undo(),
                         m_editCommands->redo(),
                         m_editCommands->cut(),
                         m_editCommands->copy(),
                         m_editCommands->paste(),
                         m_editCommands->selectAll()});
    connect(mnuEdit, &QMenu::aboutToShow, m_editCommands, &EditCommands::updateStates);
    // The spelling entries for the word under the pointer come last (buildEditingAids).
    QMenu *mLoc = menu("MLoc", QStringLiteral("[Панель навигации]"));
    item(mLoc, "menLab", QStringLiteral("<метка>"));
    item(mLoc, "menbtn", QStringLiteral("btn <метка>, <имя>"));
    item(mLoc, "menGoto", QStringLiteral("goto <метка>"));
    item(mLoc, "menProc", QStringLiteral("proc <метка>"));
    item(mLoc, "menCount", QStringLiteral("count_<метка>"));
    QMenu *mInv = menu("MInv", QStringLiteral("[Инвентарь]"));
    item(mInv, "menInv", QStringLiteral("<предмет>"));
    item(mInv, "menInvPlus", QStringLiteral("inv+ <предмет>"));
    item(mInv, "menInvMinus", QStringLiteral("inv- <предмет>"));
    item(mInv, "menInv_", QStringLiteral("inv_<предмет>"));
    item(mInv, "menInvPlusS", QStringLiteral("inv+ <штук>,<предмет>"));
    item(mInv, "menInvMinusS", QStringLiteral("inv- <штук>,<предмет>"));
    item(mInv, "menInvUse", QStringLiteral(":Use_<предмет>"));
    item(mInv, "menInvUseJump", QStringLiteral("=> :Use_<предмет>"));
    for (QMenu *hidden : {mTray, mnuEdit, mLoc, mInv})
        hidden->menuAction()->setVisible(false);
}

void FrmMain::buildPanels()
{
    const auto action = [this](const char *name) {
        return findChild<QAction *>(QLatin1String(name));
    };
    const auto popup = [this](const char *name) {
        return findChild<QMenu *>(QLatin1String(name));
    };
    const auto showStatus = [this](const QString &text) {
        m_sb->setText(text);
    };

    m_labelPanel = new LabelPanel(m_lLab, m_buffer, m_mSortL, this);
    m_labelMenu = new LabelReferenceMenu(popup("MLoc"), m_buffer, this);
    m_linkFollower = new LinkFollower(m_txt1, m_buffer, popup("mnuEdit"), m_lblTools0, this);
    m_inventoryPanel = new InventoryPanel(m_linv, popup("MInv"), m_mvInv, m_buffer, this);
    m_shadowLine = new ShadowLine(m_txt1, m_txtTest, this);
    auto *goTo = new GoToController(m_txt1, m_buffer, *m_linkFollower, *m_context.dialogs, this);
    connect(action("mGoToLine"), &QAction::triggered, goTo, &GoToController::goToLine);
    connect(action("mGoToLabel"), &QAction::triggered, goTo, &GoToController::goToLabel);

    connect(m_labelPanel, &LabelPanel::statusMessage, this, showStatus);
    connect(m_labelPanel, &LabelPanel::labelsListed, this, &FrmMain::UpdateStatusLine);
    connect(m_labelPanel,
            &LabelPanel::labelsListed,
            m_randomTest,
            &RandomTestController::markUnreachedLabels);
    connect(m_labelPanel, &LabelPanel::entrySelected, m_labelMenu, &LabelReferenceMenu::setEntry);
    connect(m_labelPanel, &LabelPanel::menuRequested, m_labelMenu, &LabelReferenceMenu::popup);
    connect(m_linkFollower, &LinkFollower::statusMessage, this, showStatus);
    connect(m_linkFollower, &LinkFollower::historyChanged, this, [this] {
        // The debug mode shows the whole history in the label panel.
        if (m_Command1->isHidden())
            return;
        QStringList values;
        for (int slot : m_linkFollower->history().slots())
            values.append(QString::number(slot));
        m_labelPanel->showValues(values);
    });
    connect(m_inventoryPanel, &InventoryPanel::statusMessage, this, showStatus);
    connect(m_shadowLine, &ShadowLine::enterTyped, this, [this](const QString &line) {
        if (line.startsWith(u':'))
            RefreshLabelPanel();
        m_inventoryPanel->refreshOnEnter(line);
    });

    connect(action("mRefreshAll"), &QAction::triggered, this, &FrmMain::refreshPanels);
    connect(action("mRefresh"), &QAction::triggered, this, &FrmMain::RefreshLabelPanel);
    connect(action("mRefreshInv"), &QAction::triggered, this, &FrmMain::RefreshInventoryPanel);
    connect(m_mSortL, &QAction::triggered, this, &FrmMain::RefreshLabelPanel);
}

void FrmMain::RefreshLabelPanel()
{
    m_labelPanel->RefreshLabelPanel();
}

void FrmMain::RefreshInventoryPanel()
{
    m_inventoryPanel->RefreshInventoryPanel();
}

bool FrmMain::b_INV() const
{
    return m_inventoryPanel->b_INV();
}

void FrmMain::setB_INV(bool pending)
{
    m_inventoryPanel->setB_INV(pending);
}

void FrmMain::connectTextTools()
{
    auto action = [this](const char *name) {
        return findChild<QAction *>(QLatin1String(name));
    };
    m_findController = new FindController(m_buffer, *m_context.dialogs, this, m_txt1);
    connect(action("mFind"), &QAction::triggered, m_findController, &FindController::showFind);
    connect(action("mFindN"), &QAction::triggered, m_findController, &FindController::findNext);
    connect(action("mRepl"), &QAction::triggered, m_findController, &FindController::showReplace);

    const std::pair<const char *, void (TextTools::*)()> commands[] = {
        {"mComment", &TextTools::comment},
        {"mCommentRemove", &TextTools::uncomment},
        {"mCommentSet", &TextTools::addPrefix},
        {"mCommentSetRemove", &TextTools::removePrefix},
        {"mFormat", &TextTools::askWidth},
        {"mUCase", &TextTools::upperCase},
        {"mLCase", &TextTools::lowerCase},
        {"mAnagram", &TextTools::anagram},
        {"mMirror", &TextTools::mirror},
    };
    for (const auto &[name, command] : commands) {
        connect(action(name), &QAction::triggered, this, [this, command = command] {
            (m_textTools.*command)();
        });
    }
    const std::pair<const char *, Ravnenie> alignments[] = {
        {"mLeft", Ravnenie::Left},
        {"mCenter", Ravnenie::Center},
        {"mRight", Ravnenie::Right},
        {"mJustify", Ravnenie::Justify},
    };
    for (const auto &[name, alignment] : alignments) {
        connect(action(name), &QAction::triggered, this, [this, alignment = alignment] {
            m_textTools.FormatSelection(alignment);
        });
    }
}

void FrmMain::colourMenus()
{
    // The menu bar, every drop-down and the pop-up menus share the window's grey.
    // The sheet lies on the menu bar alone, so that it reaches its menus (those
    // made later too) and nothing else of the window: a sheet on the window would
    // stop the focus colours of the editor and the lists from being painted and
    // change the fonts of every window it owns. Each style paints the grey as
    // given (Fusion paints a menu from its palette lighter still); a sheet that
    // sets a menu's background must draw its border as well.
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar, QMenu { background-color: %1; }"
                       "QMenu { border: 1px solid %2; }"
                       "QMenu::item:selected { background-color: palette(highlight);"
                       " color: palette(highlighted-text); }")
            .arg(Colours::inactive().name(), Colours::menuBorder().name()));
}

void FrmMain::startUp()
{
    m_linkFollower->clearHistory();
    showHolidayGreeting();
    readSettings();
    m_recentFiles.setPaths(m_settings.lastFiles);
    m_recentFilesMenu->createEntries();
    applyEditorFont();
    m_toolBar->build();
    m_dateTime->refreshCaptions();
    SaveTarvelSettings();
    m_document.openFromCommandLine(m_context.arguments);
    m_templateMenu->build(m_context.templateDirs.isEmpty() ? QStringList{m_context.programDir}
                                                           : m_context.templateDirs);
    // Opening the quest rewrote the status line: a failure to keep the settings
    // stays in sight.
    if (!m_settingsFailure.isEmpty())
        m_sb->setText(m_settingsFailure);
    // Asked once the window is up.
    QTimer::singleShot(0, this, &FrmMain::offerRecovery);
}

void FrmMain::offerRecovery()
{
    if (!m_recovery->isActive()) {
        m_sb->setText(QStringLiteral("Копии несохранённого текста не пишутся: папка ")
                      + m_recovery->folder().path()
                      + QStringLiteral(" не создаётся, или это ссылка, или она чужая"));
        return;
    }
    m_recoveryPrompts->offerOrphanedCopies();
}

void FrmMain::showHolidayGreeting()
{
    const QString greeting = holidayGreeting(m_context.today());
    if (!greeting.isEmpty())
        m_sb->setText(greeting);
}

QString FrmMain::settingsFolder() const
{
    return m_context.settingsDir.isEmpty() ? m_context.programDir : m_context.settingsDir;
}

void FrmMain::readSettings()
{
    QString path = settingsPath(settingsFolder());
    // Settings an earlier version wrote beside the program carry over.
    if (!FileExists(path))
        path = settingsPath(m_context.programDir);
    if (!FileExists(path)) {
        m_settings = SettingsFile::missingFileDefaults(m_context.programDir);
    } else {
        m_textLen = DefaultTextLen;
        m_txtRem = QStringLiteral("pln ");
        if (const auto bytes = readWholeFile(path))
            m_settings = SettingsFile::read(SettingsFile::decode(*bytes));
    }
    m_mWatch->setChecked(m_settings.statusIndicator);
    m_editorOptions
        = EditorOptions::read(settingsFolder() + u'/' + EditorOptions::FileName.toString());
    m_mHighlight->setChecked(m_editorOptions.highlighting);
    m_mCheckTyping->setChecked(m_editorOptions.checkWhileTyping);
    m_mLineNumbers->setChecked(m_editorOptions.lineNumbers);
    m_mWrap->setChecked(m_editorOptions.wrapLines);
    m_mSpelling->setChecked(m_editorOptions.spelling);
    applyEditorOptions();
    // The map's dock, made at its first use, goes back where it was.
    if (!m_editorOptions.docks.isEmpty())
        restoreState(m_editorOptions.docks);
}

void FrmMain::buildEditingAids()
{
    // Before the live check, which then sees the pointer first: a mark's
    // message goes before the help on the word.
    auto *hoverHelp = new HoverHelp(m_txt1, m_buffer, this);
    hoverHelp->setObjectName(QStringLiteral("hoverHelp"));
    m_liveCheck = new LiveCheck(m_txt1, m_buffer, this);
    m_spelling = new SpellingController(m_txt1, m_txt1->highlighter(), m_buffer, this);
    m_spelling->setUserWordsFile(m_context.userWordsFile);
    QMenu *mnuEdit = findChild<QMenu *>(QStringLiteral("mnuEdit"));
    connect(mnuEdit, &QMenu::aboutToShow, m_spelling, [this, mnuEdit] {
        m_spelling->addMenuEntries(mnuEdit);
    });
    // The quest's own word list lies beside it; its manifest names its language.
    connect(&m_document, &QuestDocument::titleChanged, m_spelling, [this] {
        m_spelling->setQuestFile(m_document.curFile());
    });
    connect(m_game, &GameController::languageChanged, m_spelling, &SpellingController::setLanguage);
    m_spelling->setLanguage(m_game->language());
    m_completion = new EditorCompletion(
        m_txt1,
        [this]() -> std::optional<EditorCompletion::Words> {
            // A large quest is not read on a keystroke: the names the last
            // check read serve.
            if (m_buffer.length() > FreshWordsLimit)
                return std::nullopt;
            const QString text = m_buffer.text();
            return EditorCompletion::Words{QuestCompletion::labelNames(text),
                                           QuestCompletion::itemNames(text)};
        },
        this);
    m_txt1->setCompletion(m_completion);
    connect(
        m_liveCheck,
        &LiveCheck::wordsRead,
        m_completion,
        [this](const QStringList &labels, const QStringList &items, bool current) {
            m_completion->setSortedWords({labels, items}, current ? m_completion->generation() : 0);
        });
    connect(m_txt1, &EditorWidget::zoomChanged, this, [this](int zoom) {
        if (zoom == m_editorOptions.zoom)
            return;
        m_editorOptions.zoom = zoom;
        saveEditorOptions();
    });
}

void FrmMain::applyEditorOptions()
{
    m_editorOptions.highlighting = m_mHighlight->isChecked();
    m_editorOptions.checkWhileTyping = m_mCheckTyping->isChecked();
    m_editorOptions.lineNumbers = m_mLineNumbers->isChecked();
    m_txt1->highlighter()->setEnabled(m_editorOptions.highlighting);
    m_liveCheck->setEnabled(m_editorOptions.checkWhileTyping);
    m_txt1->setLineNumbersShown(m_editorOptions.lineNumbers);
    m_editorOptions.wrapLines = m_mWrap->isChecked();
    // Wrapped at the window's edge for the eye only: the text keeps its lines.
    m_txt1->setLineWrapMode(m_editorOptions.wrapLines ? QPlainTextEdit::WidgetWidth
                                                      : QPlainTextEdit::NoWrap);
    m_editorOptions.spelling = m_mSpelling->isChecked();
    m_spelling->setEnabled(m_editorOptions.spelling);
}

void FrmMain::saveEditorOptions()
{
    const QString folder = settingsFolder();
    if (folder != m_context.programDir)
        QDir().mkpath(folder);
    // Like tarvel.ini, a file that cannot be written leaves the program as it is.
    m_editorOptions.write(folder + u'/' + EditorOptions::FileName.toString());
}

void FrmMain::saveDocks()
{
    // A window being closed or taken apart hides its docks: nothing to keep.
    if (!m_questMap->dock() || !isVisible())
        return;
    const QByteArray docks = saveState();
    if (docks == m_editorOptions.docks)
        return;
    m_editorOptions.docks = docks;
    saveEditorOptions();
}

void FrmMain::applyEditorFont()
{
    // Each value separately; one the editor cannot take leaves its initial value.
    QFont font = m_txt1->chosenFont();
    if (!m_settings.parWF.isEmpty())
        font.setFamily(m_settings.parWF);
    if (m_settings.parWS > 0)
        font.setPointSize(m_settings.parWS);
    m_txt1->setChosenFont(font);
    m_txt1->setZoom(m_editorOptions.zoom);
    m_txt1->setCharset(m_settings.parWC);
}

void FrmMain::SaveTarvelSettings()
{
    // The font chosen, without the zoom (which tarvel.conf keeps).
    const QFont font = m_txt1->chosenFont();
    m_settings.parWF = font.family();
    m_settings.parWS = roundHalfEven(font.pointSizeF());
    m_settings.parWC = m_txt1->charset();
    m_settings.statusIndicator = m_mWatch->isChecked();
    m_settings.labelSort = m_mSortL->isChecked();
    m_settings.lastFiles = m_recentFiles.paths();
    SettingsFile::fillDefaultToolPaths(m_settings, m_context.programDir);
    const QString folder = settingsFolder();
    // The user's settings folder is made at the first start; the program's is never made.
    if (folder != m_context.programDir)
        QDir().mkpath(folder);
    const QString path = settingsPath(folder);
    if (writeWholeFile(path, SettingsFile::encode(SettingsFile::write(m_settings))))
        return;
    // Said once; the program goes on with the settings it holds.
    if (!m_settingsFailure.isEmpty())
        return;
    m_settingsFailure
        = QStringLiteral("Настройки не записаны: нет доступа к ") + QDir::toNativeSeparators(path);
    m_sb->setText(m_settingsFailure);
}

void FrmMain::chooseFont()
{
    // The dialog starts at the font the editor really shows: a family asked for
    // but not installed would make the dialog pick another, and changing only
    // the size would then change the family too.
    const QFontInfo shown(m_txt1->chosenFont());
    m_dlgCD.FontName = shown.family();
    m_dlgCD.FontSize = shown.pointSizeF();
    // And at its real style, the plain one, whatever the family calls it.
    m_dlgCD.FontStyle = shown.styleName();
    if (!m_dlgCD.ShowFont())
        return;
    // Name and size only: no bold, italic or effects, and always the Cyrillic set.
    QFont chosen(m_dlgCD.FontName);
    if (m_dlgCD.FontSize > 0)
        chosen.setPointSizeF(m_dlgCD.FontSize);
    m_txt1->setChosenFont(chosen);
    m_txt1->setCharset(204);
    SaveTarvelSettings();
}

void FrmMain::UpdateStatusLine()
{
    if (m_recovery && !m_recovery->failure().isEmpty()) {
        m_sb->setText(m_recovery->failure());
        return;
    }
    if (!m_mWatch->isChecked())
        return;
    // Windows-1251 goes without saying; any other encoding is named.
    const TextEncoding encoding = m_document.encoding();
    // So do the rules of dosurq.
    const UrqDialect dialect = m_game ? m_game->dialect() : UrqDialect();
    // The open file's place in a game of several files.
    const QStringList gameFiles = m_game ? m_game->gameFiles() : QStringList();
    const int gamePart = int(gameFiles.indexOf(QFileInfo(m_document.curFile()).fileName())) + 1;
    m_sb->setText(statusLineText(m_lLab->count(),
                                 m_buffer.length(),
                                 m_buffer.selLength(),
                                 QLocale::system().decimalPoint(),
                                 encoding == TextEncoding() ? QString() : encoding.name(),
                                 dialect == UrqDialect() ? QString() : dialect.name(),
                                 gamePart,
                                 int(gameFiles.size())));
}

void FrmMain::onEditorChanged()
{
    m_document.markChanged();
    m_recovery->textChanged();
    UpdateStatusLine();
}

void FrmMain::showHistoryStart()
{
    QStringList entries;
    for (int i = 1; i <= 10; ++i)
        entries.append(QString::number(m_linkFollower->history().slot(i)));
    m_context.dialogs->message(entries.join(QStringLiteral("\r\n")),
                               Dialogs::Buttons::Ok,
                               Dialogs::Icon::None,
                               QStringLiteral("Tarvel"));
}

void FrmMain::endProgram()
{
    // Ends at once: the settings file is left as it was.
    if (!m_document.confirmDiscardChanges())
        return;
    m_recovery->discard();
    if (m_context.quit)
        m_context.quit();
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // At the end of the session the user was asked already, or could not be.
    if (!m_sessionAnswered && !m_document.confirmDiscardChanges()) {
        event->ignore();
        return;
    }
    if (!m_sessionAnswered)
        m_recovery->discard();
    SaveTarvelSettings();
    saveDocks();
    event->accept();
}

void FrmMain::terminate()
{
    m_recovery->writeNow();
    if (m_context.quit)
        m_context.quit();
}

bool FrmMain::endSession(bool mayAsk)
{
    // Copied first: the session manager may end the program at any moment.
    m_recovery->writeNow();
    m_sessionAnswered = true;
    if (!mayAsk)
        return true;
    if (!m_document.confirmDiscardChanges()) {
        m_sessionAnswered = false;
        return false;
    }
    return true;
}

void FrmMain::commitSession(QSessionManager &manager)
{
    const bool mayAsk = manager.allowsInteraction();
    if (!endSession(mayAsk))
        manager.cancel();
    if (mayAsk)
        manager.release();
}

bool FrmMain::confirmOpen(const QString &path)
{
    return m_recoveryPrompts->confirmOpen(path);
}

void FrmMain::setInventoryShown(bool shown)
{
    m_inventoryPanel->setShown(shown);
    ReSiZeR();
}

void FrmMain::ReSiZeR()
{
    if (isMinimized())
        return;
    QSize outer = frameGeometry().size();
    // With the map docked, the editor and its panels are laid out as in a
    // window smaller by the room the dock takes; hidden or floating, it takes none.
    const QDockWidget *dock = m_questMap ? m_questMap->dock() : nullptr;
    if (dock && dock->isVisible() && !dock->isFloating()) {
        const int menu = menuWidget() ? menuWidget()->height() : 0;
        const QSize whole(width(), height() - menu);
        outer -= (whole - centralWidget()->size()).expandedTo(QSize(0, 0));
    }
    const MainLayout l
        = MainLayout::compute(Twips::fromPixels(outer.width()),
                              Twips::fromPixels(outer.height()),
                              m_mvInv->isChecked(),
                              MainLayout::statusLineHeightFor(m_sb->fontMetrics().height()));
    m_rmk[0]->setGeometry(Twips::toPixels(l.rmk0));
    m_sb->setGeometry(Twips::toPixels(l.sb));
    m_rmk[2]->setGeometry(Twips::toPixels(l.rmk2));
    m_rmk[1]->setGeometry(Twips::toPixels(l.rmk1));
    m_txt1->setGeometry(Twips::toPixels(l.txt1));
    if (m_mvInv->isChecked())
        m_linv->setGeometry(Twips::toPixels(l.linv));
    m_lLab->setGeometry(Twips::toPixels(l.lLab));
    m_lblMove[0]->setGeometry(Twips::toPixels(l.lblMove0));
    m_lblMove[1]->setGeometry(Twips::toPixels(l.lblMove1));
}

void FrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    ReSiZeR();
}

void FrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A window restored from the task bar is laid out again.
    if (event->type() == QEvent::WindowStateChange)
        ReSiZeR();
    // Coming back to the window, the user learns of a quest changed meanwhile;
    // asked once the activation is over.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, &m_document, &QuestDocument::checkDiskChange);
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        ReSiZeR();
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto *list = qobject_cast<QListWidget *>(watched)) {
            Colours::paint(list,
                           QPalette::Base,
                           event->type() == QEvent::FocusIn ? Colours::focusedList()
                                                            : Colours::inactive());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::clearPanels()
{
    m_labelPanel->clear();
    m_inventoryPanel->clear();
}

void FrmMain::refreshPanels()
{
    // Both panels scan the lines of the editor's kept copy, with no copy of
    // the whole text made for them.
    const LineWalk lines = m_buffer.lines();
    m_labelPanel->RefreshLabelPanel(lines);
    m_inventoryPanel->RefreshInventoryPanel(lines);
}

void FrmMain::resetTemplateAdditions()
{
    m_templateMenu->resetAdditions();
}

bool FrmMain::registerRecentFile(const QString &path)
{
    return m_recentFiles.registerFile(path);
}

void FrmMain::switchKeyboardToRussian()
{
    KeyboardLayout::switchToRussian();
}

void FrmMain::showUrqReference()
{
    if (!m_reference)
        m_reference = new FrmReference(this);
    m_reference->show();
    m_reference->raise();
    m_reference->activateWindow();
}

void FrmMain::showAbout()
{
    FrmAbout::Context context;
    context.host = this;
    context.dialogs = m_context.dialogs;
    context.runCounter = m_settings.parNum;
    FrmAbout about(std::move(context), this);
    about.exec();
}

void FrmMain::showHiddenMenus()
{
    for (const char *name : {"MLoc", "MTray", "mnuEdit", "MInv"}) {
        if (auto *menu = findChild<QMenu *>(QLatin1String(name)))
            menu->menuAction()->setVisible(true);
    }
    for (const char *name : {"mMirror", "mAnagram"}) {
        if (auto *item = findChild<QAction *>(QLatin1String(name)))
            item->setVisible(true);
    }
}

void FrmMain::showDebugButton()
{
    m_Command1->show();
}

void FrmMain::refreshLabelPanel()
{
    RefreshLabelPanel();
}

void FrmMain::refreshInventoryPanelIfShown()
{
    // The panel itself stays empty while hidden.
    RefreshInventoryPanel();
}

void FrmMain::showStatus(const QString &text)
{
    m_sb->setText(text);
}

void FrmMain::showInformation(const QString &caption, const QString &text)
{
    FrmInfo::showModal(this, caption, text);
}
